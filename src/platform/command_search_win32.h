#pragma once

// Windows only: finding a command as cmd.exe does (command_search_win32.cpp).

#include <string_view>

namespace platform::win32 {

// Whether cmd.exe finds `word` to run: a path as it stands, else in the
// working folder first, then in each folder of PATH.
bool CmdFinds(std::string_view word);

}  // namespace platform::win32
