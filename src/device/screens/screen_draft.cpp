/*
 * Holds a screen as an ordered run of parts and answers two questions: how many rows it takes at a
 * given limit per list, and what its lines then are. Bare rows are counted when a part is added,
 * so Rows can be asked about many limits cheaply before Lines writes out the text. Rows repeats
 * the cutting of FitLines on those stored counts, so the two must change together or the measured
 * height no longer matches the lines.
 */
#include "screen_draft.h"

#include <utility>

namespace {

// As FitLines indents the line that ends a list cut short.
std::string_view IndentOf(const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  const std::string_view first = lines.front();
  // A first line of nothing but spaces gives npos, which min turns into the whole line.
  return first.substr(0, std::min(first.find_first_not_of(' '), first.size()));
}

}  // namespace

void ScreenDraft::AddLine(std::string line) {
  const std::size_t rows = RowsOf(line, kNarrowColumns);
  parts_.push_back({{std::move(line)}, false, 0, {rows}});
}

void ScreenDraft::AddList(std::vector<std::string> lines, std::size_t more) {
  std::vector<std::size_t> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) rows.push_back(RowsOf(line, kNarrowColumns));
  parts_.push_back({std::move(lines), true, more, std::move(rows)});
}

void ScreenDraft::Append(const ScreenDraft& other) {
  parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
}

std::vector<std::string> ScreenDraft::Lines(std::size_t list_rows) const {
  std::vector<std::string> lines;
  for (const Part& part : parts_) {
    if (!part.list) {
      lines.push_back(part.lines.front());
      continue;
    }
    const std::vector<std::string> fitted = FitLines(part.lines, list_rows, kNarrowColumns, part.more);
    lines.insert(lines.end(), fitted.begin(), fitted.end());
  }
  return lines;
}

std::size_t ScreenDraft::RowsAfterPrefix(std::size_t part, std::size_t line, std::string_view prefix) const {
  if (prefix.empty()) return parts_[part].rows[line];
  // The cache is dropped when the prefix or the number of parts has changed; each part is then
  // measured again when first asked for.
  if (prefix != measured_prefix_ || prefixed_rows_.size() != parts_.size()) {
    measured_prefix_ = prefix;
    prefixed_rows_.assign(parts_.size(), {});
  }
  std::vector<std::size_t>& rows = prefixed_rows_[part];
  if (rows.empty()) {
    for (const std::string& text : parts_[part].lines)
      rows.push_back(RowsOf(std::string(prefix) + text, kNarrowColumns));
  }
  return rows[line];
}

// Each list as FitLines cuts it: whole when it fits with its "… 另有 N 个"
// (only for `more`); else the first lines that leave a row for that line.
std::size_t ScreenDraft::Rows(std::size_t list_rows, std::string_view prefix, std::size_t from) const {
  std::size_t rows = 0;
  std::size_t index = 0;  // of the line, counted over the whole draft
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const Part& part = parts_[p];
    const std::size_t first = index;
    index += part.lines.size();
    if (!part.list) {
      if (first >= from) rows += RowsAfterPrefix(p, 0, prefix);
      continue;
    }
    std::size_t all_rows = 0;
    for (const std::size_t line_rows : part.rows) all_rows += line_rows;
    const bool all_fit = all_rows + (part.more > 0 ? 1 : 0) <= list_rows;
    // FitLines returns nothing for such a list, not even the closing line, so it adds no rows here
    // either.
    if (list_rows == 0 && !(all_fit && part.more == 0)) continue;
    std::size_t used = 1;  // the last line's
    std::size_t kept = 0;
    for (; kept < part.lines.size(); ++kept) {
      // Cutting goes by the bare rows, while the sum takes the prefixed ones. Five one-row lines
      // at list_rows 3: used goes 1, 2, 3, so two are kept, three are left out, and the closing
      // line makes three rows.
      if (!all_fit && used + part.rows[kept] > list_rows) break;
      used += part.rows[kept];
      rows += RowsAfterPrefix(p, kept, prefix);
    }
    if (all_fit && part.more == 0) continue;
    const std::size_t left_out = part.lines.size() - kept + part.more;
    rows += RowsOf(std::string(prefix) + MoreLine(IndentOf(part.lines), left_out), kNarrowColumns);
  }
  return rows;
}
