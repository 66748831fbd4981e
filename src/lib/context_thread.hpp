#pragma once
// Builds the application context on a dedicated thread with an 8 MiB stack and waits
// for it; the thread exists only for that step.

#include "assets/asset_table.hpp"
#include "services/application_context.hpp"

namespace velkaro::lib {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Ends the process with status 101 when the thread cannot start or the context
// cannot be built.
services::ApplicationContext build_context_on_thread(assets::AssetTable table);

}  // namespace velkaro::lib
