#include "screen_fit.h"

#include <algorithm>

#include "progress_title.h"

namespace {

// The length of the UTF-8 character that starts at `byte`; a stray
// continuation byte counts alone.
std::size_t CharLength(unsigned char byte) {
  if (byte >= 0xF0) return 4;
  if (byte >= 0xE0) return 3;
  if (byte >= 0xC0) return 2;
  return 1;
}

// Where each row of `line` starts, the first row at 0. `full`: its last row
// reaches the edge.
struct Rows {
  std::vector<std::size_t> starts{0};
  bool full = false;
};

Rows RowsIn(std::string_view line, std::size_t columns) {
  Rows rows;
  std::size_t used = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = std::min(CharLength(static_cast<unsigned char>(line[at])), line.size() - at);
    const std::size_t width = Columns(line.substr(at, length));
    if (used + width > columns && used > 0) {
      rows.starts.push_back(at);
      used = 0;
    }
    used += width;
    at += length;
  }
  rows.full = used >= columns;
  return rows;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::size_t BeyondAscii(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0xC0) ++count;
  }
  return count;
}

std::string_view Indent(const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  const std::string_view first = lines.front();
  return first.substr(0, std::min(first.find_first_not_of(' '), first.size()));
}

}  // namespace

std::size_t RowsOf(std::string_view line, std::size_t columns) {
  const Rows rows = RowsIn(line, columns);
  return rows.starts.size() + (rows.full ? 1 : 0);
}

bool WrapsCleanly(std::string_view line, std::size_t columns) {
  const Rows rows = RowsIn(line, columns);
  if (rows.starts.size() == 1) return true;
  const std::string_view last = Trimmed(line.substr(rows.starts.back()));
  return last.find(' ') != std::string_view::npos || BeyondAscii(last) > 2;
}

std::string MoreLine(std::string_view indent, std::size_t count) {
  return std::string(indent) + "… 另有 " + std::to_string(count) + " 个";
}

std::vector<std::string> FitLines(const std::vector<std::string>& lines, std::size_t rows, std::size_t columns,
                                  std::size_t more) {
  std::size_t all_rows = 0;
  for (const std::string& line : lines) all_rows += RowsOf(line, columns);
  const bool all_fit = all_rows + (more > 0 ? 1 : 0) <= rows;
  if (all_fit && more == 0) return lines;
  if (rows == 0) return {};
  std::vector<std::string> fitted;
  std::size_t used = 1;  // the last line's
  for (const std::string& line : lines) {
    if (!all_fit && used + RowsOf(line, columns) > rows) break;
    used += RowsOf(line, columns);
    fitted.push_back(line);
  }
  const std::size_t left_out = lines.size() - fitted.size() + more;
  fitted.push_back(MoreLine(Indent(lines), left_out));
  return fitted;
}
