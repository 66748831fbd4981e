#pragma once
// Start-up failures: one report on the standard error stream, then exit status 101.

#include <exception>
#include <string>
#include <string_view>

namespace velkaro::lib {

inline constexpr int kStartupFailureStatus = 101;

[[noreturn]] void fail_startup(std::string_view report);

// Runs an event handler; an exception escaping it must not unwind through the toolkit's
// C frames, so it ends the process like a start-up failure.
template <typename Handler>
void guard_event_handler(std::string_view what, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    fail_startup(std::string(what) + ": " + error.what());
  } catch (...) {
    fail_startup(std::string(what) + ": erreur inconnue");
  }
}

}  // namespace velkaro::lib
