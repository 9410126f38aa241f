// POSIX side of the platform layer, drawing: colours by ANSI escapes.

#include <unistd.h>

#include "platform.h"

namespace platform {

void WriteColouredLines(const std::vector<std::vector<ColouredText>>& lines) {
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  // Black (30) on white (47), then bright white (107, 97) where the terminal
  // knows it: one that does not ignores it and keeps the white. The colours
  // end before each line end, so no colour spreads into a line the terminal
  // scrolls in.
  std::string text;
  for (const std::vector<ColouredText>& line : lines) {
    for (const ColouredText& piece : line) {
      if (terminal) text += piece.light_on_dark ? "\033[37;97;40m" : "\033[30;47;107m";
      text += piece.text;
    }
    if (terminal) text += "\033[0m";
    text += '\n';
  }
  if (!text.empty()) text.pop_back();
  WriteLine(text);
}

// A terminal draws the half block in one column, whatever the language.
std::size_t HalfBlockColumns() { return 1; }

}  // namespace platform
