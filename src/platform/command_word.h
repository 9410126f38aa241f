#pragma once

// The command a command line starts: the word the interpreter looks up to
// run. Whether it can be found tells "not found" from a command that ran and
// passed on the interpreter's not-found status as its own.

#include <string_view>

namespace platform {

// The first word of `line`, its quotes taken off ("\"C:\\Program
// Files\\adb.exe\" devices" starts C:\Program Files\adb.exe).
inline std::string_view FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    return line.substr(0, line.find('"'));
  }
  return line.substr(0, line.find_first_of(" \t<>|&"));
}

}  // namespace platform
