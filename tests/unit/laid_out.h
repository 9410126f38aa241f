#pragma once

// The check every screen of Kestrova's own passes: each line, laid out for
// a console of the given width, stays off the edge on every row and is
// broken only where a reader would break it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_layout.h"

namespace laid_out {

inline bool EndsAPhrase(std::string_view row) {
  for (const std::string_view end : {",", ".", ";", ":", "?", "!", "，", "。", "；", "：", "？", "！", "、"}) {
    if (row.ends_with(end)) return true;
  }
  return false;
}

inline bool InsideQuotes(std::string_view before) {
  std::size_t ascii = 0;
  for (const char each : before) ascii += each == '"' ? 1 : 0;
  std::size_t opened = 0;
  std::size_t closed = 0;
  for (std::size_t at = before.find("“"); at != std::string_view::npos; at = before.find("“", at + 1)) ++opened;
  for (std::size_t at = before.find("”"); at != std::string_view::npos; at = before.find("”", at + 1)) ++closed;
  return ascii % 2 == 1 || opened > closed;
}

// Why `line` is not laid out cleanly at `columns`; nothing when it is.
inline std::string FaultIn(std::string_view line, std::size_t columns) {
  const std::vector<std::string> rows = LaidOut(line, columns);
  const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string_view row = rows[i];
    if (Columns(row) >= columns) return "row " + std::to_string(i + 1) + " reaches the edge: " + rows[i];
    if (i > 0) {
      const bool blank = at < line.size() && line[at] == ' ';
      while (at < line.size() && line[at] == ' ') ++at;
      // Rows after the first keep the line's indent, unless it is half the row.
      const std::size_t lead = 2 * indent < columns - 1 ? indent : 0;
      if (!row.starts_with(std::string(lead, ' '))) return "a row without the line's indent: " + rows[i];
      row.remove_prefix(lead);
      const std::string_view before = line.substr(0, at);
      const std::string_view previous = rows[i - 1];
      const bool after_number = !previous.empty() && previous.back() >= '0' && previous.back() <= '9';
      const bool natural = EndsAPhrase(previous) || (blank && !after_number && !InsideQuotes(before));
      if (!natural) return "broken inside a word: \"" + rows[i - 1] + "\" / \"" + std::string(row) + "\"";
    }
    if (!line.substr(at).starts_with(row)) return "a row that is not the line's: " + std::string(row);
    at += row.size();
  }
  if (at != line.size()) return "rows that leave out the line's end";
  return {};
}

}  // namespace laid_out

// Every line of a screen laid out cleanly at `columns` (the classic
// console's 80 unless told).
inline ::testing::AssertionResult LaysOutCleanly(const std::vector<std::string>& lines, std::size_t columns = 80) {
  for (const std::string& text : lines) {
    for (std::size_t from = 0; from <= text.size();) {
      const std::size_t end = std::min(text.find('\n', from), text.size());
      const std::string_view line = std::string_view(text).substr(from, end - from);
      if (const std::string fault = laid_out::FaultIn(line, columns); !fault.empty()) {
        return ::testing::AssertionFailure() << "at " << columns << " columns, " << fault << "\n  in: " << line;
      }
      from = end + 1;
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult LaysOutCleanly(std::string_view line, std::size_t columns = 80) {
  return LaysOutCleanly(std::vector<std::string>{std::string(line)}, columns);
}

// The rows the lines take on the console, laid out at `columns`.
inline std::size_t RowsTaken(const std::vector<std::string>& lines, std::size_t columns = 80) {
  std::size_t rows = 0;
  for (const std::string& line : lines) rows += LaidOut(line, columns).size();
  return rows;
}
