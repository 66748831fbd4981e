#pragma once

#include "platform/desktop.hpp"

namespace velkaro::lib {

// Starts the shell on the desktop that `make_desktop` builds and runs it until the main
// window is closed. Every start-up failure ends the process with status 101 after one
// report on the standard error stream.
void run(const platform::DesktopFactory& make_desktop);

}  // namespace velkaro::lib
