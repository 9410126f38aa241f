/*
 * Collects chunks until a line is whole or too long, then emits it prefixed. Between calls
 * pending_ holds no newline and at most kLongestLine bytes.
 */
#include "line_prefixer.h"

#include "platform/utf8.h"

std::string LinePrefixer::Feed(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    // The bound leaves out the newline, so a line of exactly 65536 bytes stays whole.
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
    // Bytes of a character split by the bound stay in pending_ and open the next piece.
    const std::size_t piece = platform::WholeUtf8Length(pending_);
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
