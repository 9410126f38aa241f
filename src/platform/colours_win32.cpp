// Windows side of the platform layer, drawing: the console's own colour
// attributes, which every console takes (a VT sequence needs a mode that a
// classic console may not have).

#include <windows.h>

#include "console_win32.h"
#include "platform.h"

namespace platform {
namespace {

constexpr WORD kDarkOnLight = BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE | BACKGROUND_INTENSITY;
constexpr WORD kLightOnDark = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;

}  // namespace

void WriteColouredLines(const std::vector<std::vector<ColouredText>>& lines) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!win32::IsConsole(out) || !GetConsoleScreenBufferInfo(out, &before)) {
    for (const std::vector<ColouredText>& line : lines) {
      std::string text;
      for (const ColouredText& piece : line) text += piece.text;
      WriteLine(text);
    }
    return;
  }
  win32::WriteHeldOutput();
  // The console's own colours again before each line end, so that no colour
  // spreads into a line the console scrolls in.
  for (const std::vector<ColouredText>& line : lines) {
    for (const ColouredText& piece : line) {
      SetConsoleTextAttribute(out, piece.light_on_dark ? kLightOnDark : kDarkOnLight);
      win32::WriteToConsole(out, win32::Widen(piece.text));
    }
    SetConsoleTextAttribute(out, before.wAttributes);
    win32::WriteToConsole(out, L"\r\n");
  }
}

// Written at the start of a line, the half block moves the cursor by the
// columns it takes; the line is then blank again for what follows.
std::size_t HalfBlockColumns() {
  static const std::size_t kColumns = [] {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO start{};
    CONSOLE_SCREEN_BUFFER_INFO after{};
    if (!win32::IsConsole(out) || !GetConsoleScreenBufferInfo(out, &start)) return std::size_t{1};
    win32::WriteToConsole(out, L"\r\u2584");
    const bool measured = GetConsoleScreenBufferInfo(out, &after) != 0;
    win32::WriteToConsole(out, L"\r  \r");
    return measured && after.dwCursorPosition.X == 2 ? std::size_t{2} : std::size_t{1};
  }();
  return kColumns;
}

}  // namespace platform
