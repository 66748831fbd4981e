#pragma once

namespace velkaro::lib {

// Starts the shell and runs it until the main window is closed. Every start-up failure
// ends the process with status 101 after one report on the standard error stream.
void run();

}  // namespace velkaro::lib
