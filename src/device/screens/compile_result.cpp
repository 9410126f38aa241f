#include "compile_result.h"

#include "device_screens.h"

namespace {

// The status the failure line names: the phone's, when it reported one
// that is not 0, else adb's (which is then the end marker's echo's).
int FailedStatus(const CompileResult& result) {
  return result.end_status.value_or(0) != 0 ? *result.end_status : result.status.exit_code;
}

std::vector<std::string> FailedLines(const CompileResult& result, const AdbSearch& search) {
  const AdbStatus& status = result.status;
  if (status.not_started) return {InterpreterNotStarted(*status.not_started)};
  if (NoAppFailed(result)) {
    if (status.command_missing) return AdbMissingLines(search);
    return {CompileFailed(FailedStatus(result), !result.troubles.empty())};
  }
  std::vector<std::string> lines{AppsFailed(result.failed_apps.size() + result.unlisted_failures)};
  for (const std::string_view app : result.failed_apps) lines.push_back(FailedApp(app));
  if (result.unlisted_failures > 0) lines.push_back(UnlistedApps(result.unlisted_failures));
  return lines;
}

std::vector<std::string> NotCompiledLines(const CompileResult& result) {
  std::vector<std::string> lines{AppsNotCompiled(result.not_compiled.size(), result.filter)};
  for (const std::string& app : result.not_compiled) lines.push_back(FailedApp(app));
  lines.emplace_back(kNotCompiledNextStep);
  return lines;
}

}  // namespace

std::vector<std::string> FailureLines(const CompileResult& result, const AdbSearch& search) {
  std::vector<std::string> lines;
  switch (VerdictOf(result)) {
    case CompileVerdict::kSucceeded: return {};
    case CompileVerdict::kCutShort:
      lines = {CompileCutShort(result.progress), std::string(kMayStillCompile), std::string(kReconnectAndRetry)};
      break;
    case CompileVerdict::kFailed: lines = FailedLines(result, search); break;
    case CompileVerdict::kNotCompiled: return NotCompiledLines(result);
  }
  // Another adb that killed the server is the likely cause of a cut too.
  for (const AdbTrouble trouble : result.troubles) lines.emplace_back(TroubleHint(trouble));
  return lines;
}

std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count) {
  if (verdict == CompileVerdict::kNotCompiled) return GoOnOffer(kGoOnNotCompiled, count, kGoOnNotCompiledAfter);
  return GoOnOffer(verdict == CompileVerdict::kCutShort ? kGoOnCutShort : kGoOnFailed, count);
}
