// Windows side of the platform layer, drawing: the console's own colour
// attributes, which every console takes (a VT sequence needs a mode that a
// classic console may not have).

#include "console_win32.h"
#include "platform.h"

namespace platform {

void WriteLinesDarkOnLight(const std::vector<std::string>& lines) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!win32::IsConsole(out) || !GetConsoleScreenBufferInfo(out, &before)) {
    for (const std::string& line : lines) WriteLine(line);
    return;
  }
  win32::WriteHeldOutput();
  // Black on bright white; the console's own colours again before each line
  // end, so that no colour spreads into a line the console scrolls in.
  constexpr WORD kDarkOnLight = BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE | BACKGROUND_INTENSITY;
  for (const std::string& line : lines) {
    SetConsoleTextAttribute(out, kDarkOnLight);
    win32::WriteToConsole(out, win32::Widen(line));
    SetConsoleTextAttribute(out, before.wAttributes);
    win32::WriteToConsole(out, L"\r\n");
  }
}

}  // namespace platform
