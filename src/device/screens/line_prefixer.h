#pragma once

// Output of several phones on one console: each of a phone's streams is cut
// into whole lines, each written with the phone's prefix ("[2] "), so lines
// of different phones never mix within a line.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class LinePrefixer {
 public:
  // A line longer than this is written in pieces of at most this many bytes,
  // each prefixed and ended, so memory stays bounded whatever a phone sends.
  static constexpr std::size_t kLongestLine = std::size_t{64} * 1024;

  explicit LinePrefixer(std::string prefix) : prefix_(std::move(prefix)) {}

  // Takes the next chunk and returns the lines it completes, each with the
  // prefix and its own line end ("\n" or "\r\n", as sent); empty when none.
  std::string Feed(std::string_view bytes);

  // The stream has ended: returns its last line, if it had no line end, with
  // a "\n" added.
  std::string Finish();

 private:
  std::string prefix_;
  std::string pending_;  // the start of an unfinished line
};
