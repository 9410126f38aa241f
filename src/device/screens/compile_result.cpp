#include "compile_result.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "device_screens.h"
#include "nothing_compiled.h"
#include "screen_fit.h"

namespace {

// The status the failure line names: the phone's, when it reported one
// that is not 0, else adb's (which is then the end marker's echo's).
int FailedStatus(const CompileResult& result) {
  // Phone status 1 with adb 0 gives 1; phone status 0 or none with adb 255 gives 255.
  return result.end_status.value_or(0) != 0 ? *result.end_status : result.status.exit_code;
}

// `apps` a line each, a list that gives up rows to fit (`more`: known
// beyond them, unnamed).
void AddAppList(ScreenDraft& draft, const std::vector<std::string_view>& apps, std::size_t more = 0) {
  if (apps.empty()) {
    if (more > 0) draft.AddLine(MoreLine(FailedApp(""), more));
    return;
  }
  std::vector<std::string> lines;
  lines.reserve(apps.size());
  for (const std::string_view app : apps) lines.push_back(FailedApp(app));
  draft.AddList(std::move(lines), more);
}

void AddLines(ScreenDraft& draft, std::vector<std::string> lines) {
  for (std::string& line : lines) draft.AddLine(std::move(line));
}

// The failed apps: those that failed again first, as the phone's own, then
// the others.
ScreenDraft AppsFailedLines(const CompileResult& result, const std::vector<std::string>& failed_before) {
  std::vector<std::string_view> again;
  std::vector<std::string_view> first;
  for (const std::string_view app : result.failed_apps) {
    const bool before = std::find(failed_before.begin(), failed_before.end(), app) != failed_before.end();
    (before ? again : first).push_back(app);
  }
  ScreenDraft draft;
  if (!again.empty()) {
    draft.AddLine(AppsFailedAgain(again.size()));
    AddAppList(draft, again);
    draft.AddLine(std::string(kFailsOnThePhone));
  }
  if (!first.empty() || result.unlisted_failures > 0) {
    draft.AddLine(AppsFailed(first.size() + result.unlisted_failures));
    AddAppList(draft, first, result.unlisted_failures);
  }
  return draft;
}

ScreenDraft FailedLines(const CompileResult& result, const AdbSearch& search,
                        const std::vector<std::string>& failed_before) {
  const AdbStatus& status = result.status;
  ScreenDraft draft;
  if (NoAppFailed(result)) {
    if (status.not_started) {
      draft.AddLine(InterpreterNotStarted(*status.not_started));
    } else if (status.command_missing) {
      AddLines(draft, AdbMissingLines(search));
    } else {
      draft.AddLine(CompileFailed(FailedStatus(result), !result.troubles.empty()));
    }
    return draft;
  }
  return AppsFailedLines(result, failed_before);
}

ScreenDraft NotCompiledLines(const CompileResult& result) {
  ScreenDraft draft;
  draft.AddLine(AppsNotCompiled(result.not_compiled.size(), result.filter));
  AddAppList(draft, {result.not_compiled.begin(), result.not_compiled.end()});
  draft.AddLine(std::string(kNotCompiledNextStep));
  return draft;
}

// Where no app failed, the plain cause of nothing compiled, if Kestrova knows it.
std::optional<std::vector<std::string>> PlainCause(const CompileResult& result, const AdbSearch& search) {
  if (!NoAppFailed(result)) return std::nullopt;
  const AdbStatus& status = result.status;
  return NothingCompiledLines(
      {status.not_started, status.command_missing, search, result.troubles, result.progress.apps});
}

}  // namespace

ScreenDraft FailureDraft(const CompileResult& result, CompileVerdict verdict, const AdbSearch& search,
                         const std::vector<std::string>& failed_before) {
  ScreenDraft draft;
  switch (verdict) {
    case CompileVerdict::kSucceeded: return draft;
    case CompileVerdict::kCutShort: draft.AddLine(CompileCutShort(result.progress)); break;
    case CompileVerdict::kFailed:
      // A cause Kestrova names says its own next step: adb's troubles add none.
      if (auto plain = PlainCause(result, search)) {
        AddLines(draft, std::move(*plain));
        return draft;
      }
      draft = FailedLines(result, search, failed_before);
      break;
    case CompileVerdict::kNotCompiled: return NotCompiledLines(result);
  }
  // Another adb that killed the server is the likely cause of a cut too.
  for (const AdbTrouble trouble : result.troubles) draft.AddLine(TroubleHint(trouble));
  return draft;
}

std::vector<std::string> FailureLines(const CompileResult& result, const AdbSearch& search,
                                      const FailureLayout& layout) {
  return FailureDraft(result, VerdictOf(result), search, layout.failed_before).Lines(layout.list_rows);
}

std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count) {
  if (verdict == CompileVerdict::kNotCompiled) return GoOnOffer(kGoOnNotCompiled, count, kGoOnNotCompiledAfter);
  // Any verdict but cut short gets the failed wording here, so call this only when apps are left
  // to do.
  return GoOnOffer(verdict == CompileVerdict::kCutShort ? kGoOnCutShort : kGoOnFailed, count);
}
