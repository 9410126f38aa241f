/*
 * Turns the facts gathered from one compile into a verdict, and the verdict into the apps worth
 * offering again. AppsToGoOnWith branches on VerdictOf, and PhoneRun::Left filters its answer by
 * the earlier failures. The verdict is not stored but worked out anew on each call, so a change to
 * the result shows in the next one.
 */
#include "phone_run.h"

#include <algorithm>

#include "apps_left.h"

namespace {

// adb's own trouble with the phone (none, unauthorized, offline, several),
// as opposed to another adb, which only explains a broken link.
bool PhoneTroubleNamed(const CompileResult& result) {
  return std::any_of(result.troubles.begin(), result.troubles.end(), [](AdbTrouble trouble) {
    return trouble != AdbTrouble::kOtherAdb;
  });
}

}  // namespace

CompileVerdict VerdictOf(const CompileResult& result) {
  const AdbStatus& status = result.status;
  // Tested before exit_code is read, which carries no meaning when the interpreter never started.
  if (status.not_started || status.command_missing) return CompileVerdict::kFailed;
  if (result.end_status) {
    // One failed app is enough to fail a run whose two statuses are both 0, and a failure outranks
    // whatever not_compiled holds.
    const bool succeeded = *result.end_status == 0 && status.exit_code == 0 && NoAppFailed(result);
    if (!succeeded) return CompileVerdict::kFailed;
    return result.not_compiled.empty() ? CompileVerdict::kSucceeded : CompileVerdict::kNotCompiled;
  }
  // adb's own trouble (no phone, unauthorized, offline) has its own next step.
  return PhoneTroubleNamed(result) ? CompileVerdict::kFailed : CompileVerdict::kCutShort;
}

std::vector<std::string> AppsToGoOnWith(const CompileResult& result, const std::vector<std::string>& base) {
  switch (VerdictOf(result)) {
    case CompileVerdict::kSucceeded: return {};
    case CompileVerdict::kCutShort:
      return AppsLeftAfterCut(base, {result.done_apps, result.unfinished_app, result.failed_apps});
    case CompileVerdict::kFailed:
      // With 2 failures named and 1 unlisted, the names would pass for the whole list, so none are
      // given.
      if (result.unlisted_failures > 0) return {};
      return {result.failed_apps.begin(), result.failed_apps.end()};
    case CompileVerdict::kNotCompiled: return result.not_compiled;
  }
  return {};
}

std::vector<std::string> PhoneRun::Left() const {
  std::vector<std::string> left = AppsToGoOnWith(result, full ? result.packages : base);
  // Applied whatever the verdict: an app the cut left over is dropped too if it had failed before.
  left.erase(std::remove_if(left.begin(),
                            left.end(),
                            [&](const std::string& app) {
                              return std::find(failed_before.begin(), failed_before.end(), app) != failed_before.end();
                            }),
             left.end());
  return left;
}
