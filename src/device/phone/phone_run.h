#pragma once

// What a compile on one phone came to, and one phone's run of a compile
// choice (2 or 3) as its result screen keeps it until the user leaves: how it
// ended, what it left, the space it took.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adb_trouble.h"
#include "app_names.h"
#include "compile_output.h"
#include "phone_health.h"

// How adb's command ended, as the command interpreter told.
struct AdbStatus {
  int exit_code = 0;
  // The interpreter could not find adb.
  bool command_missing = false;
  // The interpreter itself could not be started: the system's reason.
  // exit_code and command_missing then mean nothing.
  std::optional<std::string> not_started;
};

struct CompileResult {
  AdbStatus status;
  AppNames failed_apps;  // as the phone named them, each once
  std::size_t unlisted_failures = 0;
  // The phone's own status from the end marker; nothing when the output
  // ended without it.
  std::optional<int> end_status;
  HowFar progress;  // how far the phone said it got
  // Named in adb's errors, another adb first, then the phone's connection.
  std::vector<AdbTrouble> troubles;
  // The apps the compile reported as done (as often as the phone named
  // them), and of those the ones the phone's own record afterwards still
  // shows below `filter`, the mode asked for.
  AppNames done_apps;
  std::vector<std::string> not_compiled;
  std::string_view filter;
  // The app announced last while it had no verdict: not done (compile_output.h).
  std::string unfinished_app;
  std::size_t not_installed = 0;      // apps the phone no longer had
  std::vector<std::string> packages;  // the phone's list before the compile; empty: not known
};

inline bool NoAppFailed(const CompileResult& result) {
  return result.failed_apps.empty() && result.unlisted_failures == 0;
}

enum class CompileVerdict {
  kSucceeded,
  kFailed,
  // The output ended before the phone's end marker, with no cause named:
  // the link to the phone broke mid-compile (adb may still exit 0).
  kCutShort,
  // The phone reported success, but its own record shows apps it did not
  // compile (some systems refuse compiles started over USB, silently).
  kNotCompiled,
};

// Succeeded: the end marker came with status 0, adb exited with 0 and the
// phone named no failed app. Android 14 and later end with status 0 even
// when apps failed, so the status alone is not enough.
CompileVerdict VerdictOf(const CompileResult& result);

inline bool Succeeded(const CompileResult& result) { return VerdictOf(result) == CompileVerdict::kSucceeded; }

// The apps to offer going on with, by how the compile ended: a cut, the apps
// of `base` (those it went through) it did not finish; failed, the apps the
// phone named (unless some went unnamed); not compiled, those the record
// named. Empty when none are known.
std::vector<std::string> AppsToGoOnWith(const CompileResult& result, const std::vector<std::string>& base);

// One phone's compile, kept in memory until the user leaves its result
// screen: which phone, what the run went through and how it ended. Going on
// with the apps a run left (R on the result screen) runs them again. Built
// with designated initialisers: each field has its own initialiser, so any
// may be left out.
struct PhoneRun {
  // The phone's serial, by which going on names it to adb; nothing: the one
  // phone adb picks itself.
  std::optional<std::string> serial{};
  std::vector<std::string> base{};  // the apps a run of going on went through
  bool full = true;                 // a full compile: it went through the phone's list
  // A run of going on: the apps the phone listed as it began, so that its
  // payoff counts the whole phone; 0 when not known.
  std::size_t phone_apps = 0;
  CompileResult result{};
  std::vector<std::string> hints{};  // why going on could not start on it
  // Apps that failed on an earlier run and were compiled again in this one:
  // failing again, they are not offered again.
  std::vector<std::string> failed_before{};
  std::size_t names_left_out = 0;
  // Free space before and after its full compile, when the phone told both.
  std::optional<DiskSpace> space_before{};
  std::optional<DiskSpace> space_after{};

  // The space its compile took; nothing when that is not known or none.
  std::optional<std::uint64_t> SpaceTook() const {
    if (!space_before || !space_after || space_after->available_kib >= space_before->available_kib) {
      return std::nullopt;
    }
    return space_before->available_kib - space_after->available_kib;
  }
  // The compile took space and left less than a compile needs.
  bool LeftShortOfSpace() const { return SpaceTook() && space_after->available_kib < kLowSpaceKib; }

  // The apps it left, as known on its result screen, less those that failed
  // again.
  std::vector<std::string> Left() const;
};
