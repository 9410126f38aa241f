#include "line_prefixer.h"

#include <algorithm>

namespace {

// How much of `text` can go out without cutting a UTF-8 sequence at its end
// in two (a console shows each half as garbage). Not UTF-8: all of it.
std::size_t WholeSequences(std::string_view text) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, text.size()); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (byte < 0x80) return text.size();
    if (byte >= 0xC0) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      return length > back ? text.size() - back : text.size();
    }
  }
  return text.size();
}

}  // namespace

std::string LinePrefixer::Feed(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    if (end != std::string_view::npos && pending_.size() + end <= kLongestLine) {
      out.append(prefix_).append(pending_).append(bytes.substr(0, end + 1));
      pending_.clear();
      bytes.remove_prefix(end + 1);
      continue;
    }
    const std::size_t room = kLongestLine - pending_.size();
    if (end == std::string_view::npos && bytes.size() <= room) {
      pending_.append(bytes);
      break;
    }
    // The line goes on past the bound: out with a full piece, ended here.
    pending_.append(bytes.substr(0, room));
    bytes.remove_prefix(room);
    const std::size_t piece = WholeSequences(pending_);
    out.append(prefix_).append(pending_, 0, piece).push_back('\n');
    pending_.erase(0, piece);
  }
  return out;
}

std::string LinePrefixer::Finish() {
  std::string out;
  if (!pending_.empty()) {
    out.append(prefix_).append(pending_).push_back('\n');
    pending_.clear();
  }
  return out;
}
