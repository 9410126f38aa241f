#pragma once

// What the user typed in answer to a prompt: blanks around it do not count,
// anything else does, exactly (a tab or a stray byte is part of the answer).

#include <string>
#include <string_view>

#include "trimmed.h"

inline std::string_view TrimBlanks(std::string_view line) { return Trimmed(line, kBlanks); }

// Chinese input methods often type the full-width forms of digits, letters
// and punctuation ("１２３４５６", "192.168.1.5：37123") and the ideographic
// space: on Kestrova's own questions they mean their ASCII forms. Every
// other byte is kept as typed, so what a question refuses stays refused.
std::string AsHalfWidth(std::string_view line);

// Whether the user typed `letter` (an upper-case ASCII letter) alone, in
// either case. Any other byte is itself, whatever the locale.
inline bool TypedLetter(std::string_view line, char letter) {
  const std::string typed = AsHalfWidth(line);
  const std::string_view answer = TrimBlanks(typed);
  return answer.size() == 1 && (answer.front() == letter || answer.front() == letter - 'A' + 'a');
}

// Whether the user typed nothing but blanks (Enter alone).
inline bool TypedNothing(std::string_view line) { return TrimBlanks(AsHalfWidth(line)).empty(); }

// One next action a screen offers: its line, and the letter that takes it.
struct Offer {
  std::string line;
  char letter;
};
