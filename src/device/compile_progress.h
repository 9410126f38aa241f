#pragma once

// How far a compile has got, read from what the phone prints as it streams
// past. Two forms are known:
//   up to Android 13: "N/M: PKG" before each app; N and M are the phone's own;
//   Android 14 and later: "[PKG] Success" or "[PKG] Failure" after each app,
//     with no total: N counts those lines, M is the package count the phone
//     gave before the compile, if it gave one.
// Every other line is passed over. Memory stays bounded whatever arrives.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "line_reader.h"

// How far the phone got, in its own words: up to Android 13 its last "N/M"
// (apps = N, total = M); from Android 14 the number of apps it gave a
// verdict for, with no total (the package count is asked, not its word).
struct HowFar {
  std::size_t apps = 0;
  std::optional<std::size_t> total;

  bool operator==(const HowFar&) const = default;
};

class CompileProgress {
 public:
  // No progress line or verdict comes near this; a longer line is skipped.
  static constexpr std::size_t kMaxLine = 1024;

  // `package_count`: the phone's packages, asked before the compile; nothing
  // when the phone did not say.
  explicit CompileProgress(std::optional<std::size_t> package_count = std::nullopt)
      : package_count_(package_count), lines_(kMaxLine) {}

  // Takes the next chunk of output; a chunk may end inside a line.
  void Feed(std::string_view bytes);
  // The output has ended: a last line without a line end counts too.
  void Finish();

  // The apps the phone has reported so far (it may report more than Total()).
  std::size_t Reported() const { return numbered_ ? numbered_reported_ : verdicts_; }
  // All the apps it will compile; nothing while that is not known.
  std::optional<std::size_t> Total() const { return numbered_ ? std::optional(numbered_total_) : package_count_; }
  HowFar PhoneSaid() const { return numbered_ ? HowFar{numbered_reported_, numbered_total_} : HowFar{verdicts_, {}}; }

 private:
  void ReadLine(std::string_view line);

  std::optional<std::size_t> package_count_;
  LineReader lines_;
  bool numbered_ = false;  // an "N/M: PKG" line was seen: its numbers count
  std::size_t numbered_reported_ = 0;
  std::size_t numbered_total_ = 0;
  std::size_t verdicts_ = 0;
};

// The phone's package count from what `cmd package list packages` printed:
// one "package:NAME" line each. Nothing when it named no package.
std::optional<std::size_t> CountPackages(std::string_view listing);
