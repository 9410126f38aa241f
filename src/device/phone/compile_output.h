#pragma once

// Reads what the phone prints while it compiles, as it streams past, in one
// pass: each line is classified once (compile_lines.h) and read for the
// apps that failed, how far the compile got and the apps it reported done;
// the end marker (end_marker.h) is taken out on the way and says whether the
// output really ended. Memory stays bounded whatever arrives.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app_names.h"
#include "end_marker.h"
#include "line_reader.h"

// How far the phone got, in its own words: up to Android 13 its last "N/M"
// (apps = N, total = M); from Android 14 the number of apps it gave a
// verdict for, with no total (the package count is asked, not its word).
struct HowFar {
  std::size_t apps = 0;
  std::optional<std::size_t> total;

  bool operator==(const HowFar&) const = default;
};

class CompileOutputReader {
 public:
  // A longer line is too long to be one of the compile's: it is skipped.
  // The closing list of failed apps is the longest, a few dozen bytes an app.
  static constexpr std::size_t kMaxLine = LineReader::kMaxLine;
  // Room for the names of failed apps. Failures past it are counted, not listed.
  static constexpr std::size_t kMaxListedBytes = std::size_t{1024} * 1024;
  // Room for the names of apps done, end to end: a phone's few thousand
  // packages, at their longest. Apps past it are not kept, and so never checked.
  static constexpr std::size_t kMaxDoneBytes = std::size_t{512} * 1024;

  // `package_count`: the phone's packages, asked before the compile; nothing
  // when the phone did not say. `verdict_per_app`: each app is compiled alone
  // after its "N/M: PKG", so each gets a verdict of its own, and an app whose
  // verdict never came before the next one or the end marker failed.
  explicit CompileOutputReader(std::optional<std::size_t> package_count = std::nullopt, bool verdict_per_app = false)
      : package_count_(package_count), verdict_per_app_(verdict_per_app) {}

  // Where the bytes to show go, piece by piece, as they are read: straight
  // from the chunk, never gathered.
  using ShowBytes = std::function<void(std::string_view)>;

  // Takes the next chunk of output; a chunk may end inside a line. Hands to
  // `show` the bytes to show now: all of them, less the end marker and the
  // few bytes at the end that may still turn out to be it, plus bytes held
  // back before that turned out not to be.
  void Feed(std::string_view bytes, const ShowBytes& show);
  // The output has ended: a last line without a line end counts too. Hands
  // what was still held back to `show` (an unfinished marker is no marker).
  void Finish(const ShowBytes& show);

  // The failed apps in the phone's order, each once, moved out.
  AppNames TakeFailedApps();
  // Failures that arrived once the list was full.
  std::size_t UnlistedFailures() const { return unlisted_failures_; }
  // The compile's status from the end marker; nothing while it has not come.
  std::optional<int> EndStatus() const { return end_status_; }

  // The apps the phone has reported done so far (it may report more than
  // Total()): in both forms the same count, the app of an "N/M: PKG" done
  // once its verdict or the next app's line has come.
  std::size_t Reported() const {
    if (!numbered_) return verdicts_;
    return announced_.empty() || numbered_->apps == 0 ? numbered_->apps : numbered_->apps - 1;
  }
  // All the apps it will compile; nothing while that is not known.
  std::optional<std::size_t> Total() const { return numbered_ ? numbered_->total : package_count_; }
  HowFar PhoneSaid() const { return numbered_ ? *numbered_ : HowFar{verdicts_, {}}; }

  // The apps the compile reported as done ("N/M: PKG", "[PKG] Success"), in
  // the phone's order, as often as it named them: those the phone's own
  // record can confirm. Kept while the lines stream past, never looked up:
  // whoever reads them takes each once. Moved out.
  AppNames TakeDoneApps() { return std::exchange(done_, {}); }
  // The app of the last "N/M: PKG" while it has had no verdict: not done,
  // though TakeDoneApps() names it. Empty when there is none.
  std::string_view UnfinishedApp() const { return announced_; }
  // Apps the phone no longer has ("Error: Package not found: PKG").
  std::size_t NotInstalled() const { return not_installed_; }

 private:
  void Read(std::string_view bytes, const ShowBytes& show);
  void ReadLine(std::string_view text);
  void AddFailedApp(std::string_view app);
  void AddDoneApp(std::string_view app);
  void Announce(std::string_view app);
  void ClearAnnounced();
  // The announced app has its verdict: failed (it is named) or not.
  void Judge(bool failed);

  EndMarkerFilter marker_;
  LineReader lines_;
  std::optional<int> end_status_;
  AppNames failed_;
  // The failed apps listed, to list each once; the room they take in all,
  // counted as twice their names' bytes.
  std::set<std::string, std::less<>> failed_listed_;
  std::size_t failed_room_ = 0;
  std::size_t unlisted_failures_ = 0;
  std::optional<std::size_t> package_count_;
  std::optional<HowFar> numbered_;  // the last "N/M: PKG": its numbers count
  std::size_t verdicts_ = 0;
  AppNames done_;
  bool verdict_per_app_;
  std::string announced_;  // the app of the last "N/M: PKG" while it has no verdict
  std::size_t not_installed_ = 0;
};
