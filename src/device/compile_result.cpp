#include "compile_result.h"

#include "device_screens.h"

bool Succeeded(const CompileResult& result) {
  return !result.status.not_started && result.status.exit_code == 0 && result.failed_apps.empty() &&
         result.unlisted_failures == 0;
}

std::vector<std::string> FailureLines(const CompileResult& result) {
  if (Succeeded(result)) return {};
  const platform::CommandStatus& status = result.status;
  if (status.not_started) return {InterpreterNotStarted(*status.not_started)};
  if (result.failed_apps.empty() && result.unlisted_failures == 0) {
    return {status.command_missing ? std::string(kAdbMissing) : CompileFailed(status.exit_code)};
  }
  std::vector<std::string> lines{AppsFailed(result.failed_apps.size() + result.unlisted_failures)};
  for (const std::string& app : result.failed_apps) lines.push_back(FailedApp(app));
  if (result.unlisted_failures > 0) lines.push_back(UnlistedApps(result.unlisted_failures));
  return lines;
}
