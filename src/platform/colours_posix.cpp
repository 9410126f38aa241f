// POSIX side of the platform layer, drawing: colours by ANSI escapes.

#include <unistd.h>

#include "platform.h"

namespace platform {

void WriteLinesDarkOnLight(const std::vector<std::string>& lines) {
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  // Black (30) on white (47), then bright white (107) where the terminal
  // knows it: one that does not ignores it and keeps 47. The colours end
  // before each line end, so no colour spreads into a line the terminal
  // scrolls in.
  std::string text;
  for (const std::string& line : lines) {
    if (terminal) text += "\033[30;47;107m";
    text += line;
    if (terminal) text += "\033[0m";
    text += '\n';
  }
  if (!text.empty()) text.pop_back();
  WriteLine(text);
}

}  // namespace platform
