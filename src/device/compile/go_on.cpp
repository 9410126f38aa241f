// Going on: the apps a run left, asked again of the phone and compiled.

#include "go_on.h"

#include <utility>

#include "compile_loop.h"
#include "console/shared_screens.h"
#include "device/device_actions.h"
#include "device/phone/apps_left.h"
#include "device/screens/device_screens.h"
#include "record_check.h"

namespace {

// The apps still to compile on a phone that answered again: after a cut,
// those it left less those it finished on its own since; else those named.
std::vector<std::string> AppsNow(const CompileProfile& profile, const PhoneRun& run, const PackageListing& listing,
                                 const std::optional<DexoptRecordReader>& record) {
  if (VerdictOf(run.result) != CompileVerdict::kCutShort) return run.Left();
  const std::vector<std::string> left = AppsToGoOnWith(run.result, run.full ? listing.names : run.base);
  return record ? NotCompiledSince(left, *record, profile.filter) : left;
}

// A phone that finished every app it was left on its own: nothing to run.
CompileResult NothingLeft() {
  CompileResult result;
  result.end_status = 0;
  return result;
}

}  // namespace

void GoOn(const CompileRequest& request, std::vector<PhoneRun>& runs) {
  platform::WriteLine(kCompiling);
  std::vector<std::size_t> asked;
  std::vector<Environment> phones;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    runs[i].hints.clear();
    if (runs[i].Left().empty()) continue;
    asked.push_back(i);
    phones.push_back(runs[i].going_on);
  }
  const std::vector<PackageListing> listings = AskPackageLists(phones);
  const auto records = ReadRecords(phones);
  std::vector<platform::CommandLine> commands;
  std::vector<std::size_t> script_apps;  // of each command
  std::vector<std::size_t> going;
  for (std::size_t k = 0; k < asked.size(); ++k) {
    PhoneRun& run = runs[asked[k]];
    if (!listings[k].count) {
      for (const AdbTrouble trouble : listings[k].troubles) run.hints.push_back(TroubleHint(trouble));
      if (run.hints.empty()) run.hints.emplace_back(kReconnectAndRetry);
      continue;
    }
    const std::vector<std::string> apps = AppsNow(request.profile, run, listings[k], records[k]);
    const ContinueScript script = ContinueScriptFor(request.profile, apps);
    run = {run.going_on, apps, false, NothingLeft(), {}, script.left_out, {}, {}};
    if (script.apps == 0) continue;
    const std::string file = ScriptFileOf(request.profile, commands.size());
    if (const auto reason = WriteCommandScript(file, {script.text})) {
      run.result.end_status.reset();
      run.hints = NotWrittenLines(ScriptNotWritten(file, *reason));
      continue;
    }
    commands.push_back({"adb shell < " + file, run.going_on});
    script_apps.push_back(script.apps);
    going.push_back(asked[k]);
  }
  if (commands.empty()) return;
  std::vector<CompileResult> results = GoOnOnPhones(commands, script_apps);
  // The further phones' scripts served this run only: the folder keeps the
  // profile's one script file, as after a full compile.
  for (std::size_t k = 1; k < commands.size(); ++k) platform::RemoveFile(ScriptFileOf(request.profile, k));
  std::vector<Environment> environments;
  environments.reserve(commands.size());
  for (const platform::CommandLine& command : commands) environments.push_back(command.environment);
  CheckRecords(request.profile.filter, environments, results);
  for (std::size_t k = 0; k < going.size(); ++k) runs[going[k]].result = std::move(results[k]);
}
