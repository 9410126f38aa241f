#pragma once

// What a compile on one phone came to, and the lines that say so when it
// did not succeed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/adb_trouble.h"
#include "device/phone/compile_output.h"
#include "platform/platform.h"

struct CompileResult {
  platform::CommandStatus status;  // adb's
  AppNames failed_apps;            // as the phone named them, each once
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

// Why the compile did not succeed, a line each: the failed apps, or else
// what the command interpreter or the phone reported, then the next step
// for each trouble adb named; or how far a compile cut short got and what to
// do; or the apps the phone's record shows not compiled. Empty when it
// succeeded. `search` tells where a missing adb was
// looked for.
std::vector<std::string> FailureLines(const CompileResult& result, const platform::CommandSearch& search);

// The apps to offer going on with, by how the compile ended: a cut, the apps
// of `base` (those it went through) it did not finish; failed, the apps the
// phone named (unless some went unnamed); not compiled, those the record
// named. Empty when none are known.
std::vector<std::string> AppsToGoOnWith(const CompileResult& result, const std::vector<std::string>& base);

// The line that offers going on with `count` apps, by how the compile ended.
std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count);
