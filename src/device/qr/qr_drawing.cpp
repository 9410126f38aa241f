#include "qr_drawing.h"

#include <string_view>

namespace {

constexpr std::string_view kLowerHalf = "\u2584";  // ▄

// A pair of modules: the upper's colour for the ground, the lower's for the
// half block where they differ.
QrRun Cell(bool upper_dark, bool lower_dark, std::size_t block_columns) {
  if (upper_dark == lower_dark) return {std::string(block_columns, ' '), upper_dark};
  return {std::string(kLowerHalf), upper_dark};
}

void Append(QrLine& line, QrRun cell) {
  if (!line.empty() && line.back().light_on_dark == cell.light_on_dark) {
    line.back().text += cell.text;
  } else {
    line.push_back(std::move(cell));
  }
}

}  // namespace

std::vector<QrLine> DrawQr(const QrModules& modules, std::size_t block_columns, std::size_t quiet_zone) {
  const std::size_t side = modules.size + 2 * quiet_zone;
  // A module of the drawing, the quiet zone and the row past the end light.
  const auto dark = [&](std::size_t column, std::size_t row) {
    if (column < quiet_zone || row < quiet_zone) return false;
    column -= quiet_zone;
    row -= quiet_zone;
    return column < modules.size && row < modules.size && modules.Dark(column, row);
  };
  std::vector<QrLine> lines;
  for (std::size_t row = 0; row < side; row += 2) {
    QrLine line;
    for (std::size_t column = 0; column < side; ++column) {
      Append(line, Cell(dark(column, row), dark(column, row + 1), block_columns));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}
