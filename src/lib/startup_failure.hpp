#pragma once
// Start-up failures: one report on the standard error stream, then exit status 101.

#include <string_view>

namespace velkaro::lib {

inline constexpr int kStartupFailureStatus = 101;

[[noreturn]] void fail_startup(std::string_view report);

}  // namespace velkaro::lib
