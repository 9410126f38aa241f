#pragma once

// Splitting console input into lines, the same on every system; only the way
// more input is read differs.

#include <algorithm>
#include <optional>

namespace platform {

// Takes the next line, without "\n" or "\r\n", out of `pending`, asking
// `read_more` to append input while no whole line is there. A last line
// without a line end still counts.
template <typename Text, typename ReadMore>
std::optional<Text> NextLine(Text& pending, ReadMore read_more) {
  std::size_t searched = 0;
  std::size_t end;
  while ((end = pending.find(typename Text::value_type('\n'), searched)) == Text::npos) {
    searched = pending.size();
    if (!read_more(pending)) {
      if (pending.empty()) return std::nullopt;
      end = pending.size();
      break;
    }
  }
  Text line = pending.substr(0, end);
  pending.erase(0, std::min(end + 1, pending.size()));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
