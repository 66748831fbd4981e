/*
 * Prints the report and leaves through _Exit, which skips static destructors and atexit handlers.
 */
#include "lib/startup_failure.hpp"

#include <cstdio>
#include <cstdlib>

namespace velkaro::lib {

void fail_startup(std::string_view report) {
  // The explicit precision is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(report.size()), report.data());
  std::fflush(stderr);
  std::_Exit(kStartupFailureStatus);
}

}  // namespace velkaro::lib
