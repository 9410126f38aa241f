// Going on: the apps a run left, asked again of the phone and compiled.

#include "go_on.h"

#include <utility>

#include "compile_loop.h"
#include "console/shared_screens.h"
#include "device/adb/ask_phones.h"
#include "device/device_actions.h"
#include "device/phone/apps_left.h"
#include "device/screens/device_screens.h"
#include "record_check.h"

namespace {

// Its packages first, then its record: all phones at once, each time.
std::vector<PhoneAgain> AskAgain(CommandRunner& runner, const std::vector<Environment>& phones) {
  std::vector<PackageListing> listings = AskPackageLists(runner, phones);
  std::vector<std::optional<DexoptRecordReader>> records = ReadRecords(runner, phones);
  std::vector<PhoneAgain> answers;
  answers.reserve(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) answers.push_back({std::move(listings[i]), std::move(records[i])});
  return answers;
}

// The apps still to compile on a phone that answered again: after a cut,
// those it left less those it finished on its own since; else those named.
std::vector<std::string> AppsNow(const CompileProfile& profile, const PhoneRun& run, const PhoneAgain& again) {
  if (VerdictOf(run.result) != CompileVerdict::kCutShort) return run.Left();
  const std::vector<std::string> left = AppsToGoOnWith(run.result, run.full ? again.listing.names : run.base);
  return again.record ? NotCompiledSince(left, *again.record, profile.filter) : left;
}

// The phones that go on, each fed its script by its own command.
struct GoingOn {
  std::vector<platform::CommandLine> commands;
  std::vector<std::size_t> apps;  // in each command's script
  std::vector<PhoneRun*> runs;    // of each command
};

// The script of `run` into `going`, with the command that feeds it to the
// phone; where it cannot be written, the run says so instead.
void Queue(const CompileProfile& profile, const GoOnScript& script, PhoneRun& run, GoingOn& going) {
  const std::string file = ScriptFileOf(profile, going.commands.size());
  if (const auto reason = WriteCommandScript(file, {script.text})) {
    run.result.end_status.reset();
    run.hints = NotWrittenLines(ScriptNotWritten(file, *reason));
    return;
  }
  going.commands.push_back({FeedScriptCommand(file), GoingOnName(run)});
  going.apps.push_back(script.apps);
  going.runs.push_back(&run);
}

// A phone that finished every app it was left on its own: nothing to run.
CompileResult NothingLeft() {
  CompileResult result;
  result.end_status = 0;
  return result;
}

// The phones of `going` compile their scripts, all at once; each run gets
// its result.
void CompileGoing(const DeviceIo& io, const CompileRequest& request, const GoingOn& going) {
  // Only now, on a screen of its own: a phone not back compiles nothing,
  // and its screen says only that.
  io.console.Clear();
  if (going.commands.empty()) return;
  io.console.WriteLine(kCompiling);
  std::vector<CompileResult> results = GoOnOnPhones(io, going.commands, going.apps);
  // The further phones' scripts served this run only: the folder keeps the
  // profile's one script file, as after a full compile.
  for (std::size_t k = 1; k < going.commands.size(); ++k) platform::RemoveFile(ScriptFileOf(request.profile, k));
  std::vector<Environment> environments;
  environments.reserve(going.commands.size());
  for (const platform::CommandLine& command : going.commands) environments.push_back(command.environment);
  CheckRecords(io.runner, request.profile.filter, environments, results);
  for (std::size_t k = 0; k < going.runs.size(); ++k) going.runs[k]->result = std::move(results[k]);
}

}  // namespace

GoOnStep PrepareToGoOn(const CompileProfile& profile, PhoneRun run, const PhoneAgain& again) {
  if (!again.listing.count) {
    for (const AdbTrouble trouble : again.listing.troubles) run.hints.push_back(TroubleHint(trouble));
    if (run.hints.empty()) run.hints.emplace_back(kReconnectThenGoOn);
    return {std::move(run), std::nullopt};
  }
  const std::vector<std::string> apps = AppsNow(profile, run, again);
  GoOnScript script = GoOnScriptFor(profile, apps);
  std::vector<std::string> failed_before = std::move(run.failed_before);
  if (VerdictOf(run.result) == CompileVerdict::kFailed) {
    failed_before.insert(failed_before.end(), run.result.failed_apps.begin(), run.result.failed_apps.end());
  }
  GoOnStep step{.run = {.serial = std::move(run.serial),
                        .base = apps,
                        .full = false,
                        .phone_apps = *again.listing.count,
                        .result = NothingLeft(),
                        .failed_before = std::move(failed_before),
                        .names_left_out = script.left_out}};
  if (script.apps > 0) step.script = std::move(script);
  return step;
}

void GoOn(const DeviceIo& io, const CompileRequest& request, std::vector<PhoneRun>& runs) {
  io.console.WriteLine(kCheckingPhones);
  std::vector<Environment> phones;
  for (PhoneRun& run : runs) {
    run.hints.clear();
    phones.push_back(GoingOnName(run));
  }
  GoingOn going;
  AskPhonesOf(
      runs,
      phones,
      [](const PhoneRun& run) { return !run.Left().empty(); },
      [&](const std::vector<Environment>& asked) { return AskAgain(io.runner, asked); },
      [&](PhoneRun& run, const PhoneAgain& again) {
        GoOnStep step = PrepareToGoOn(request.profile, std::move(run), again);
        run = std::move(step.run);
        if (step.script) Queue(request.profile, *step.script, run, going);
      });
  CompileGoing(io, request, going);
}

GoOnStep StepOfApps(const CompileProfile& profile, std::optional<std::string> serial, AppsToCompile apps) {
  GoOnScript script = GoOnScriptFor(profile, apps.apps);
  GoOnStep step{.run = {.serial = std::move(serial),
                        .base = std::move(apps.apps),
                        .full = false,
                        .result = NothingLeft(),
                        .failed_before = std::move(apps.failed_before),
                        .names_left_out = script.left_out}};
  if (script.apps > 0) step.script = std::move(script);
  return step;
}

void CompileApps(const DeviceIo& io, const CompileRequest& request, std::vector<PhoneRun>& runs,
                 std::vector<AppsToCompile> apps) {
  GoingOn going;
  for (std::size_t i = 0; i < runs.size() && i < apps.size(); ++i) {
    GoOnStep step = StepOfApps(request.profile, runs[i].serial, std::move(apps[i]));
    runs[i] = std::move(step.run);
    if (step.script) Queue(request.profile, *step.script, runs[i], going);
  }
  CompileGoing(io, request, going);
}
