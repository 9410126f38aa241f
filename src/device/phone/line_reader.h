#pragma once

// Cuts a command's output into lines as it streams past, chunk by chunk: the
// one line cutter of every reader of what adb and the phone print. A line
// longer than the limit is passed over whole, so memory stays bounded
// whatever the phone sends.

#include <cstddef>
#include <string>
#include <string_view>

class LineReader {
 public:
  // The longest line worth reading.
  static constexpr std::size_t kMaxLine = std::size_t{64} * 1024;

  // Hands each line that `bytes` completes to `on_line`, without its line
  // end ("\n" or "\r\n"); a chunk may end inside a line.
  template <typename OnLine>
  void Feed(std::string_view bytes, OnLine&& on_line) {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      const std::string_view piece = bytes.substr(0, end);
      if (end != std::string_view::npos && line_.empty() && !overlong_) {
        // The whole line lies in these bytes: read where it lies, uncopied.
        if (piece.size() <= kMaxLine) on_line(WithoutCarriageReturn(piece));
        bytes.remove_prefix(end + 1);
        continue;
      }
      if (!overlong_ && line_.size() + piece.size() <= kMaxLine) {
        line_.append(piece);
      } else {
        overlong_ = true;
        line_.clear();
      }
      if (end == std::string_view::npos) return;
      EndLine(on_line);
      bytes.remove_prefix(end + 1);
    }
  }

  // The line being read ends here, line end or not: at the end of the
  // output, or where something that is no part of it cuts in. An unfinished
  // line counts too; one too long does not.
  template <typename OnLine>
  void Finish(OnLine&& on_line) {
    if (!line_.empty() || overlong_) EndLine(on_line);
  }

 private:
  static std::string_view WithoutCarriageReturn(std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
  }

  template <typename OnLine>
  void EndLine(OnLine& on_line) {
    if (!overlong_) on_line(WithoutCarriageReturn(line_));
    line_.clear();
    overlong_ = false;
  }

  std::string line_;  // the line being read, until its line end
  bool overlong_ = false;
};
