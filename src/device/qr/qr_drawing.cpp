#include "qr_drawing.h"

#include <string_view>

namespace {

constexpr std::string_view kUpperHalf = "\u2580";  // ▀
constexpr std::string_view kLowerHalf = "\u2584";  // ▄
constexpr std::string_view kFullBlock = "\u2588";  // █

std::string_view Cell(bool upper_dark, bool lower_dark) {
  if (upper_dark && lower_dark) return kFullBlock;
  if (upper_dark) return kUpperHalf;
  if (lower_dark) return kLowerHalf;
  return " ";
}

}  // namespace

std::vector<std::string> DrawQr(const QrModules& modules, std::size_t quiet_zone) {
  const std::size_t side = modules.size + 2 * quiet_zone;
  // A module of the drawing, the quiet zone and the row past the end light.
  const auto dark = [&](std::size_t column, std::size_t row) {
    if (column < quiet_zone || row < quiet_zone) return false;
    column -= quiet_zone;
    row -= quiet_zone;
    return column < modules.size && row < modules.size && modules.Dark(column, row);
  };
  std::vector<std::string> lines;
  for (std::size_t row = 0; row < side; row += 2) {
    std::string line;
    for (std::size_t column = 0; column < side; ++column) line += Cell(dark(column, row), dark(column, row + 1));
    lines.push_back(std::move(line));
  }
  return lines;
}
