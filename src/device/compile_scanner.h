#pragma once

// Reads what the phone prints while it compiles, as it streams past, for the
// apps it names as failed. Two forms are known:
//   up to Android 13: "N/M: PKG" before each app, then "Success",
//     "Failure: package PKG could not be compiled" or
//     "Failure: the following packages could not be compiled: A, B, C";
//   Android 14 and later: "[PKG] Success" or "[PKG] Failure" after each app.
// Every other line is passed over. Memory stays bounded whatever arrives.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CompileScanner {
 public:
  // A longer line is too long to be a verdict: it is skipped, not kept.
  static constexpr std::size_t kMaxLine = std::size_t{64} * 1024;
  // Room for the names of failed apps; a phone holds a few hundred apps,
  // so only a flood fills it. Failures past it are counted, not listed.
  static constexpr std::size_t kMaxListedBytes = std::size_t{1024} * 1024;

  // Takes the next chunk of output; a chunk may end inside a line.
  void Feed(std::string_view bytes);
  // The output has ended: a last line without a line end counts too.
  void Finish();

  // The failed apps in the phone's order, each once.
  const std::vector<std::string>& FailedApps() const { return failed_apps_; }
  // Failures that arrived once the list was full.
  std::size_t UnlistedFailures() const { return unlisted_failures_; }

 private:
  // Adds a piece of the line being read, as long as the line stays short
  // enough to be a verdict.
  void Keep(std::string_view piece);
  void EndLine();
  void ScanLine(std::string_view line);
  void AddFailedApp(std::string_view app);

  std::string line_;  // the line being read, until its line end
  bool overlong_ = false;
  std::vector<std::string> failed_apps_;
  std::unordered_set<std::string> listed_;
  std::size_t listed_bytes_ = 0;
  std::size_t unlisted_failures_ = 0;
};
