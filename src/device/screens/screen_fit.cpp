/*
 * Measures lines by their laid-out rows and shortens a list to a row limit, replacing what does
 * not fit with one closing line that carries the count.
 */
#include "screen_fit.h"

#include <algorithm>

#include "console/line_layout.h"

namespace {

std::string_view Indent(const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  const std::string_view first = lines.front();
  return first.substr(0, std::min(first.find_first_not_of(' '), first.size()));
}

}  // namespace

std::size_t RowsOf(std::string_view line, std::size_t columns) { return LaidOut(line, columns).size(); }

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
  // The closing line's row is reserved before any line is taken: six one-row lines at rows 4 keep
  // three and report three left out. When all the lines fit, it reports `more` alone.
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
