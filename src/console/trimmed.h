#pragma once

// Text without the characters that surround it: blanks around an answer,
// blanks and tabs around a line a phone printed.

#include <string_view>

inline constexpr std::string_view kBlanks = " ";
inline constexpr std::string_view kBlanksAndTabs = " \t";

constexpr std::string_view Trimmed(std::string_view text, std::string_view around = kBlanksAndTabs) {
  const auto first = text.find_first_not_of(around);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(around) - first + 1);
}
