#pragma once

// A screen's lines before they are fitted to the console: lines that stand
// as they are, and lists of apps, which give up rows (FitLines) until the
// whole screen fits. Built once; measured for any number of list rows from
// each line's rows, counted once; laid out once, at the rows chosen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen_fit.h"

class ScreenDraft {
 public:
  void AddLine(std::string line);
  // A list, one app a line, with `more` apps known beyond it, unnamed.
  void AddList(std::vector<std::string> lines, std::size_t more = 0);
  void Append(const ScreenDraft& other);

  bool Empty() const { return parts_.empty(); }
  // The first line, to add to; it stands alone (a list never opens a screen).
  std::string& FirstLine() { return parts_.front().lines.front(); }

  // The lines, each list cut to `list_rows` rows of the narrow console.
  std::vector<std::string> Lines(std::size_t list_rows) const;
  // The rows they take there, each line after `prefix` (a phone's lines
  // under its row), from the `from`-th line on.
  std::size_t Rows(std::size_t list_rows, std::string_view prefix = {}, std::size_t from = 0) const;

 private:
  struct Part {
    std::vector<std::string> lines;  // a line that stands alone: one
    bool list = false;
    std::size_t more = 0;
    std::vector<std::size_t> rows;  // each line's, bare: a list is cut by these
  };

  // The rows of part `part`'s line `line` after the prefix measured with.
  std::size_t RowsAfterPrefix(std::size_t part, std::size_t line, std::string_view prefix) const;

  std::vector<Part> parts_;
  // Each line's rows after the last prefix measured with, counted once.
  mutable std::string measured_prefix_;
  mutable std::vector<std::vector<std::size_t>> prefixed_rows_;
};
