#pragma once

// Reads the apps a compile reported as done from what the phone prints while
// it compiles, as it streams past:
//   up to Android 13: "N/M: PKG" before each app (an app that failed is named
//     again in the closing "Failure: ..." line, which the compile scanner reads);
//   Android 14 and later: "[PKG] Success" after each app.
// These are the apps whose compile the phone's own record can confirm.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "line_reader.h"

class CompiledAppsReader {
 public:
  // Room for the names; a phone holds a few hundred apps. Apps past it are
  // not kept, and so never checked.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{1024} * 1024;

  // Takes the next chunk of output; a chunk may end inside a line.
  void Feed(std::string_view bytes);
  // The output has ended: a last line without a line end counts too.
  void Finish();

  // The apps in the phone's order, each once.
  const std::vector<std::string>& Apps() const { return apps_; }

 private:
  void ReadLine(std::string_view line);
  void Keep(std::string_view app);

  LineReader lines_;
  std::vector<std::string> apps_;
  std::unordered_set<std::string> kept_;
  std::size_t kept_bytes_ = 0;
};
