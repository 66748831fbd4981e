#pragma once
// The GTK 3 + WebKitGTK desktop, as `main` sees it: no toolkit header comes with it.

#include "platform/desktop.hpp"

namespace velkaro::gtk {

// A `platform::DesktopFactory`: fails when no display can be opened.
std::expected<std::unique_ptr<platform::Desktop>, std::string> make_desktop(
    const lib::AppBuilder& builder, services::ApplicationContext context);

}  // namespace velkaro::gtk
