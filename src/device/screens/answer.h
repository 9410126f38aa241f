#pragma once

// What the user typed in answer to a prompt: blanks around it do not count,
// anything else does, exactly (a tab or a stray byte is part of the answer).

#include <string_view>

inline std::string_view TrimBlanks(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}
