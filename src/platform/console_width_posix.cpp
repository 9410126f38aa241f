#include <sys/ioctl.h>
#include <unistd.h>

#include "platform.h"

namespace platform {

namespace {
constexpr std::size_t kUnknownColumns = 80;
}  // namespace

std::size_t ConsoleColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kUnknownColumns;
  return size.ws_col;
}

}  // namespace platform
