#include "line_layout.h"

#include <algorithm>
#include <optional>

namespace {

// One character of a line: where its bytes are, what it is, its columns.
struct Char {
  std::size_t at;
  std::size_t length;
  char32_t code;
  std::size_t columns;
};

constexpr char32_t kFirstWide = 0x1100;
constexpr char32_t kNotACharacter = 0xFFFD;

// The character whose bytes start at `at`. A byte that starts no UTF-8
// sequence stands for itself, as a console shows a mark for it.
Char CharAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {at, 1, lead, 1};
  std::size_t length = 1;
  char32_t code = kNotACharacter;
  if (lead >= 0xF0) {
    length = 4;
    code = lead & 0x07U;
  } else if (lead >= 0xE0) {
    length = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    length = 2;
    code = lead & 0x1FU;
  }
  length = std::min(length, text.size() - at);
  if (length == 1) return {at, 1, kNotACharacter, 1};
  for (std::size_t i = 1; i < length; ++i) code = (code << 6U) | (static_cast<unsigned char>(text[at + i]) & 0x3FU);
  return {at, length, code, code >= kFirstWide ? 2U : 1U};
}

std::vector<Char> CharsOf(std::string_view text) {
  std::vector<Char> chars;
  for (std::size_t at = 0; at < text.size(); at += chars.back().length) chars.push_back(CharAt(text, at));
  return chars;
}

constexpr bool IsIn(char32_t code, std::u32string_view set) { return set.find(code) != std::u32string_view::npos; }

// What ends a clause, and a phrase, ASCII (the screens' own) and full-width.
constexpr std::u32string_view kClauseEnds = U".;:?!。；：？！";
constexpr std::u32string_view kPhraseEnds = U",.;:?!，。；：？！、";
constexpr std::u32string_view kFullWidthPhraseEnds = U"，。；：？！、";
// What never starts a row, and what never ends one.
constexpr std::u32string_view kClosing = U"，。；：？！、）」』》”’…";
constexpr std::u32string_view kOpening = U"（「『《“‘";

// Where a row may end, best first.
enum class Kind { kAfterClause, kAfterPhrase, kAtBlank, kBetweenChinese };

Kind After(char32_t code) {
  if (IsIn(code, kClauseEnds)) return Kind::kAfterClause;
  return IsIn(code, kPhraseEnds) ? Kind::kAfterPhrase : Kind::kAtBlank;
}

struct Break {
  std::size_t end;   // the first character left out of the row
  std::size_t next;  // the first character of the next row
  Kind kind;
};

bool IsDigit(char32_t code) { return code >= U'0' && code <= U'9'; }

// Whether the word that ends before `end` (after the blank before it) is a
// number: "38", "1.5", "3/5", "26%".
bool NumberBefore(const std::vector<Char>& chars, std::size_t end) {
  std::size_t start = end;
  while (start > 0 && chars[start - 1].code != U' ') --start;
  if (start == end || !IsDigit(chars[start].code)) return false;
  return std::all_of(chars.begin() + static_cast<std::ptrdiff_t>(start),
                     chars.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Char& each) { return IsDigit(each.code) || IsIn(each.code, U"./%"); });
}

// Every place in `chars` (after the indent) a row may end.
std::vector<Break> BreaksIn(const std::vector<Char>& chars, std::size_t indent) {
  std::vector<Break> breaks;
  bool quoted = false;
  for (std::size_t i = indent; i < chars.size(); ++i) {
    const char32_t code = chars[i].code;
    const bool after_text = i > indent;
    if (code == U' ') {
      std::size_t next = i;
      while (next < chars.size() && chars[next].code == U' ') ++next;
      // A number keeps its unit: "38 个应用", "2.5 GB".
      if (!quoted && after_text && next < chars.size() && !NumberBefore(chars, i)) {
        breaks.push_back({i, next, After(chars[i - 1].code)});
      }
      i = next - 1;
      continue;
    }
    if (!quoted && after_text) {
      const Char& before = chars[i - 1];
      if (IsIn(before.code, kFullWidthPhraseEnds)) {
        if (!IsIn(code, kClosing)) breaks.push_back({i, i, After(before.code)});
      } else if (before.columns == 2 && chars[i].columns == 2 && !IsIn(code, kClosing) &&
                 !IsIn(before.code, kOpening)) {
        breaks.push_back({i, i, Kind::kBetweenChinese});
      }
    }
    if (code == U'"') quoted = !quoted;
    if (code == U'“') quoted = true;
    if (code == U'”') quoted = false;
  }
  return breaks;
}

// The columns of the characters before each index.
std::vector<std::size_t> ColumnsBefore(const std::vector<Char>& chars) {
  std::vector<std::size_t> before{0};
  for (const Char& each : chars) before.push_back(before.back() + each.columns);
  return before;
}

// The break that ends the row starting at `start` within `room` columns:
// the end of a clause that fills half the row, else of a phrase, else a
// blank, else a place between Chinese characters that does; else the last
// place that fits.
std::optional<Break> RowEnd(const std::vector<Break>& breaks, const std::vector<std::size_t>& before, std::size_t start,
                            std::size_t room) {
  const auto last = [&](auto&& good) -> std::optional<Break> {
    std::optional<Break> found;
    for (const Break& each : breaks) {
      if (each.end <= start) continue;
      const std::size_t fill = before[each.end] - before[start];
      if (fill > room) break;
      if (good(each, fill)) found = each;
    }
    return found;
  };
  for (const Kind worst : {Kind::kAfterClause, Kind::kAfterPhrase, Kind::kAtBlank, Kind::kBetweenChinese}) {
    if (auto found =
            last([&](const Break& each, std::size_t fill) { return each.kind <= worst && 2 * fill >= room; })) {
      return found;
    }
  }
  return last([](const Break&, std::size_t) { return true; });
}

void LayOutOneLine(std::string_view line, std::size_t columns, std::vector<std::string>& rows) {
  // A row that reached the edge would take one more on the classic console.
  const std::size_t room = std::max<std::size_t>(columns, 2) - 1;
  if (Columns(line) <= room) {
    rows.emplace_back(line);
    return;
  }
  const std::vector<Char> chars = CharsOf(line);
  const std::vector<std::size_t> before = ColumnsBefore(chars);
  const auto blanks = static_cast<std::size_t>(
      std::find_if(chars.begin(), chars.end(), [](const Char& each) { return each.code != U' '; }) - chars.begin());
  // An indent of half the row or more would leave too little beside it.
  const std::size_t indent = 2 * blanks < room ? blanks : 0;
  const std::vector<Break> breaks = BreaksIn(chars, blanks);
  const auto bytes = [&](std::size_t from, std::size_t to) {
    const std::size_t first = chars[from].at;
    return line.substr(first, (to < chars.size() ? chars[to].at : line.size()) - first);
  };
  std::size_t start = 0;
  std::string lead;  // blanks before a row after the first
  while (true) {
    const std::size_t row_room = room - lead.size();
    if (before.back() - before[start] <= row_room) {
      rows.push_back(lead + std::string(bytes(start, chars.size())));
      return;
    }
    std::optional<Break> end = RowEnd(breaks, before, start, row_room);
    if (!end) {
      // Nothing breakable fits: as much as fits, at least one character.
      std::size_t to = start + 1;
      while (to < chars.size() && before[to + 1] - before[start] <= row_room) ++to;
      end = Break{to, to, Kind::kBetweenChinese};
    }
    rows.push_back(lead + std::string(bytes(start, end->end)));
    start = end->next;
    lead.assign(indent, ' ');
  }
}

}  // namespace

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Char each = CharAt(text, at);
    columns += each.columns;
    at += each.length;
  }
  return columns;
}

std::string PadRight(std::string_view text, std::size_t columns) {
  std::string padded(text);
  const std::size_t taken = Columns(text);
  if (taken < columns) padded.append(columns - taken, ' ');
  return padded;
}

std::vector<std::string> LaidOut(std::string_view line, std::size_t columns) {
  std::vector<std::string> rows;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = line.find('\n', from);
    LayOutOneLine(
        line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from), columns, rows);
    if (end == std::string_view::npos) return rows;
    from = end + 1;
  }
}

std::string LaidOutText(std::string_view line, std::size_t columns) {
  const std::vector<std::string> rows = LaidOut(line, columns);
  std::string text = rows.front();
  for (std::size_t i = 1; i < rows.size(); ++i) text.append("\n").append(rows[i]);
  return text;
}
