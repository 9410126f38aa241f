#include "compile_result.h"

#include <algorithm>
#include <optional>

#include "compile_done.h"
#include "device_screens.h"
#include "nothing_compiled.h"
#include "screen_fit.h"

namespace {

// The status the failure line names: the phone's, when it reported one
// that is not 0, else adb's (which is then the end marker's echo's).
int FailedStatus(const CompileResult& result) {
  return result.end_status.value_or(0) != 0 ? *result.end_status : result.status.exit_code;
}

// `apps` a line each, cut to `rows` (`more`: known beyond them, unnamed).
std::vector<std::string> AppList(const std::vector<std::string_view>& apps, std::size_t rows, std::size_t more = 0) {
  if (apps.empty()) {
    return more > 0 ? std::vector<std::string>{MoreLine(FailedApp(""), more)} : std::vector<std::string>{};
  }
  std::vector<std::string> lines;
  lines.reserve(apps.size());
  for (const std::string_view app : apps) lines.push_back(FailedApp(app));
  return FitLines(lines, rows, kNarrowColumns, more);
}

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// The apps the phone compiled: of its list before the compile (else of
// all it went through: its last "N/M", or the apps it reported on Android
// 14 and later), those that did not fail.
std::size_t AppsCompiled(const CompileResult& result) {
  std::vector<std::string_view> failed(result.failed_apps.begin(), result.failed_apps.end());
  std::sort(failed.begin(), failed.end());
  std::size_t compiled = 0;
  if (!result.packages.empty()) {
    for (const std::string& app : result.packages)
      compiled += std::binary_search(failed.begin(), failed.end(), app) ? 0 : 1;
  } else {
    const std::size_t through = std::max(result.progress.total.value_or(0), result.progress.apps);
    compiled = through > failed.size() ? through - failed.size() : 0;
  }
  return compiled > result.unlisted_failures ? compiled - result.unlisted_failures : 0;
}

// The failed apps: those that failed again first, as the phone's own, then
// the others.
std::vector<std::string> AppsFailedLines(const CompileResult& result, const FailureLayout& layout) {
  std::vector<std::string_view> again;
  std::vector<std::string_view> first;
  for (const std::string_view app : result.failed_apps) {
    const bool before =
        std::find(layout.failed_before.begin(), layout.failed_before.end(), app) != layout.failed_before.end();
    (before ? again : first).push_back(app);
  }
  std::vector<std::string> lines;
  if (!again.empty()) {
    lines.push_back(AppsFailedAgain(again.size()));
    Append(lines, AppList(again, layout.list_rows));
    lines.emplace_back(kFailsOnThePhone);
  }
  if (!first.empty() || result.unlisted_failures > 0) {
    lines.push_back(AppsFailed(first.size() + result.unlisted_failures, AppsCompiled(result)));
    Append(lines, AppList(first, layout.list_rows, result.unlisted_failures));
  }
  return lines;
}

std::vector<std::string> FailedLines(const CompileResult& result, const AdbSearch& search,
                                     const FailureLayout& layout) {
  const AdbStatus& status = result.status;
  if (NoAppFailed(result)) {
    if (status.not_started) return {InterpreterNotStarted(*status.not_started)};
    if (status.command_missing) return AdbMissingLines(search);
    return {CompileFailed(FailedStatus(result), !result.troubles.empty())};
  }
  return AppsFailedLines(result, layout);
}

std::vector<std::string> NotCompiledLines(const CompileResult& result, const FailureLayout& layout) {
  const std::size_t count = result.not_compiled.size();
  const bool every_app = !result.packages.empty() && count >= result.packages.size();
  std::vector<std::string> lines{AppsNotCompiled(count, ModeName(result.filter), every_app)};
  if (!every_app) Append(lines, AppList({result.not_compiled.begin(), result.not_compiled.end()}, layout.list_rows));
  lines.emplace_back(kNotCompiledNextStep);
  return lines;
}

// Where no app failed, the plain cause of nothing compiled, if Kestrova knows it.
std::optional<std::vector<std::string>> PlainCause(const CompileResult& result, const AdbSearch& search) {
  if (!NoAppFailed(result)) return std::nullopt;
  const AdbStatus& status = result.status;
  return NothingCompiledLines(
      {status.not_started, status.command_missing, search, result.troubles, result.progress.apps});
}

}  // namespace

std::vector<std::string> FailureLines(const CompileResult& result, const AdbSearch& search,
                                      const FailureLayout& layout) {
  std::vector<std::string> lines;
  switch (VerdictOf(result)) {
    case CompileVerdict::kSucceeded: return {};
    case CompileVerdict::kCutShort: lines = {CompileCutShort(result.progress)}; break;
    case CompileVerdict::kFailed:
      // A cause Kestrova names says its own next step: adb's troubles add none.
      if (auto plain = PlainCause(result, search)) return std::move(*plain);
      lines = FailedLines(result, search, layout);
      break;
    case CompileVerdict::kNotCompiled: return NotCompiledLines(result, layout);
  }
  // Another adb that killed the server is the likely cause of a cut too.
  for (const AdbTrouble trouble : result.troubles) lines.emplace_back(TroubleHint(trouble));
  return lines;
}

std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count) {
  if (verdict == CompileVerdict::kNotCompiled) return GoOnOffer(kGoOnNotCompiled, count, kGoOnNotCompiledAfter);
  return GoOnOffer(verdict == CompileVerdict::kCutShort ? kGoOnCutShort : kGoOnFailed, count);
}
