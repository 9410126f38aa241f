#pragma once

// Windows only: what the commands' file (commands_win32.cpp) lends the
// console's file, which has cmd.exe's own commands (title, cls) run.

#include <string>

#include "platform.h"

namespace platform {

// Runs a whole command line through cmd.exe in the working directory, with
// the program's console, and waits for it to end.
CommandStatus RunCommandLine(const std::string& line);

}  // namespace platform
