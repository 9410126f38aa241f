#include "console_win32.h"
#include "platform.h"

namespace platform {

namespace {
constexpr std::size_t kUnknownColumns = 80;
}  // namespace

std::size_t ConsoleColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return kUnknownColumns;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : kUnknownColumns;
}

}  // namespace platform
