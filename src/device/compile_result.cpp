/*
 * Judges a finished compile and builds the lines that explain a failure: WhyLines gives the
 * reason, then FailureLines adds a hint for each trouble it was passed.
 */
#include "compile_result.h"

#include "device_screens.h"

bool Succeeded(const CompileResult& result) {
  return !result.status.not_started && result.status.exit_code == 0 && result.failed_apps.empty() &&
         result.unlisted_failures == 0;
}

namespace {

std::vector<std::string> WhyLines(const CompileResult& result, bool explained_below,
                                  const platform::CommandSearch& search) {
  const platform::CommandStatus& status = result.status;
  if (status.not_started) return {InterpreterNotStarted(*status.not_started)};
  // The exit code is reported only when no app failed; otherwise the app lines below take its
  // place, even if the code is not 0.
  if (result.failed_apps.empty() && result.unlisted_failures == 0) {
    if (status.command_missing) return AdbMissingLines(search);
    return {CompileFailed(status.exit_code, explained_below)};
  }
  // With 3 named apps and 2 unlisted, the heading counts 5, three lines name apps and a last one
  // stands for the other 2.
  std::vector<std::string> lines{AppsFailed(result.failed_apps.size() + result.unlisted_failures)};
  for (const std::string& app : result.failed_apps) lines.push_back(FailedApp(app));
  if (result.unlisted_failures > 0) lines.push_back(UnlistedApps(result.unlisted_failures));
  return lines;
}

}  // namespace

std::vector<std::string> FailureLines(const CompileResult& result, const std::vector<AdbTrouble>& troubles,
                                      const platform::CommandSearch& search) {
  if (Succeeded(result)) return {};
  std::vector<std::string> lines = WhyLines(result, !troubles.empty(), search);
  for (const AdbTrouble trouble : troubles) lines.push_back(TroubleHint(trouble));
  return lines;
}
