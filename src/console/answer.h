#pragma once

// What the user typed in answer to a prompt: blanks around it do not count,
// anything else does, exactly (a tab or a stray byte is part of the answer).

#include <string>
#include <string_view>

inline std::string_view TrimBlanks(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// Whether the user typed `letter` (an upper-case ASCII letter) alone, in
// either case. Any other byte is itself, whatever the locale.
inline bool TypedLetter(std::string_view line, char letter) {
  const std::string_view answer = TrimBlanks(line);
  return answer.size() == 1 && (answer.front() == letter || answer.front() == letter - 'A' + 'a');
}

// One next action a screen offers: its line, and the letter that takes it.
struct Offer {
  std::string line;
  char letter;
};
