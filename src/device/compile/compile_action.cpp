// Menu choices 2 and 3: the script for the phone's shell, the phone or
// phones to compile on, the compile, the record check and how it all ended.

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compile_action.h"

#include "compile_loop.h"
#include "console/console.h"
#include "console/shared_screens.h"
#include "device/adb/adb_commands.h"
#include "device/adb/ask_phones.h"
#include "device/adb/pair_support.h"
#include "device/adb/platform_facts.h"
#include "device/connect/choose_phone.h"
#include "device/device_actions.h"
#include "device/launch/launch_action.h"
#include "device/screens/compile_done.h"
#include "device/screens/compile_result.h"
#include "device/screens/device_screens.h"
#include "device/screens/health_screens.h"
#include "device/screens/holds_screens.h"
#include "device/screens/progress_title.h"
#include "device/screens/result_screen.h"
#include "device/screens/wireless_screens.h"
#include "go_on.h"
#include "health_check.h"
#include "holds_check.h"
#include "notification.h"
#include "record_check.h"

namespace {

using Clock = std::chrono::steady_clock;

// The whole seconds since `start`, for the payoff.
std::chrono::seconds SecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
}

// Each phone's battery, as its check before the compile read it.
std::vector<Battery> BatteriesOf(const std::vector<PhoneHealth>& health) {
  std::vector<Battery> batteries;
  batteries.reserve(health.size());
  for (const PhoneHealth& phone : health) batteries.push_back(phone.battery);
  return batteries;
}

// The compile and its record check on the phones of `environments`;
// `health`: each one's, as read before (empty: none read). `announced`:
// the compile is known to run on a phone, and its screen says so first.
std::vector<CompileResult> Compile(const DeviceIo& io, const CompileRequest& request,
                                   const std::vector<Environment>& environments, const std::vector<PhoneHealth>& health,
                                   bool announced = true) {
  if (announced) {
    io.console.Clear();
    io.console.WriteLine(kCompiling);
  }
  std::vector<CompileResult> results =
      CompileOnPhones(io, FeedScriptCommand(request.profile.script_file), environments, BatteriesOf(health));
  CheckRecords(io.runner, request.profile.filter, environments, results);
  return results;
}

// The result of the phones' runs, shown; the chime with the completion
// screen. `rows`: the phones of "all phones", in list order; empty for one
// phone. The letter of the offer the user took, if any.
// `took`: the time of the compile, or of the going on, that ended it.
std::optional<char> ShowResult(const DeviceIo& io, const CompileRequest& request, const std::vector<DeviceRow>& rows,
                               const std::vector<PhoneRun>& runs, const std::vector<DeviceRow>& unusable,
                               std::chrono::seconds took) {
  const CompileOutcome outcome = OutcomeOf(runs, rows, unusable, {request.profile.filter, took});
  ResultScreen screen = ResultScreenOf(outcome, AdbSearchHere());
  if (screen.offer && screen.offer->letter == kPairLetter) {
    WithoutWirelessWhereAdbCannotPair(screen.offer, screen.lines, AskPairSupport(io.runner), AdbSearchHere());
  }
  if (screen.completed) {
    io.console.Clear();
    if (request.chime) {
      Play_Notification_Sound_Thread thread_Notification;
      thread_Notification.start();
    }
  }
  WriteAll(io.console, screen.lines);
  return PressEnterOrTake(io.console, screen.offer);
}

// Every app of the phone back to its state from before: a compile of its
// own, shown as one, with its own verdict line.
void Undo(const DeviceIo& io, const PhoneRun& run) {
  io.console.WriteLine(kUndoing);
  if (const auto reason = WriteCommandScript(kResetProfile.script_file, ScriptCommands(kResetProfile))) {
    ShowNotWritten(io.console, ScriptNotWritten(kResetProfile.script_file, *reason));
    return;
  }
  const CompileResult result = std::move(
      CompileOnPhones(io, FeedScriptCommand(kResetProfile.script_file), {GoingOnName(run)}, {}, kUndoingWork).front());
  platform::RemoveFile(std::string(kResetProfile.script_file));
  if (Succeeded(result)) {
    // Read as the compile read it: the space came back once the phone said so.
    const std::optional<DiskSpace> after = AskFreeSpace(io.runner, {GoingOnName(run)}).front();
    io.console.Clear();
    WriteLines(io.console, {"", kUndone});
    if (const auto line = UndoDoneLine(SpaceFreed(run.space_after, after))) io.console.WriteLine(*line);
  } else {
    io.console.WriteLine("");
    WriteAll(io.console, FailureLines(result, AdbSearchHere()));
  }
  WriteLines(io.console, {kPressEnter});
  PauseThenClear(io.console);
}

// What each phone's run tells of it for a later compile choice: the apps
// that failed, and on one phone how long an app took.
void KeepWhatRunsTaught(const std::vector<PhoneRun>& runs, std::chrono::seconds took) {
  for (const PhoneRun& run : runs) {
    if (!run.serial) continue;
    CompilesSoFar().KeepFailures(*run.serial, run.result.failed_apps);
    if (runs.size() == 1) CompilesSoFar().KeepPace(*run.serial, took, run.result.done_apps.size());
  }
}

// Shows the result of `runs` and goes on while the user asks and apps are
// left; pairing a phone instead, when the user asks where none was usable,
// or undoing the compile, when the user asks after one that filled the phone.
// `took`: the compile's time.
void ShowAndGoOn(const DeviceIo& io, const CompileRequest& request, const std::vector<DeviceRow>& rows,
                 std::vector<PhoneRun> runs, const std::vector<DeviceRow>& unusable, std::chrono::seconds took) {
  for (;;) {
    KeepWhatRunsTaught(runs, took);
    switch (AfterResultOf(ShowResult(io, request, rows, runs, unusable, took))) {
      case AfterResult::kGoOn: {
        const Clock::time_point start = Clock::now();
        GoOn(io, request, runs);
        took = SecondsSince(start);
        continue;
      }
      case AfterResult::kPair: PairPhone(io); return;
      case AfterResult::kUndo: Undo(io, runs.front()); return;
      case AfterResult::kTimeStarts: TimeAppStarts(io, GoingOnName(runs.front()), StartMoment::kAfterCompile); return;
      case AfterResult::kBack: return;
    }
  }
}

// The free space of each phone of `runs` after their compile, where the
// phone told it before; `environments`: how the compile named each to adb.
void ReadSpaceAfter(CommandRunner& runner, std::vector<PhoneRun>& runs, const std::vector<Environment>& environments) {
  AskPhonesOf(
      runs,
      environments,
      [](const PhoneRun& run) { return run.space_before.has_value(); },
      [&](const std::vector<Environment>& phones) { return AskFreeSpace(runner, phones); },
      [](PhoneRun& run, std::optional<DiskSpace>& space) { run.space_after = space; });
}

// `serial`: the phone's, by which going on names it (nothing: the one adb
// picks itself). `announced`: a phone is known to be there.
void CompileOne(const DeviceIo& io, const CompileRequest& request, const Environment& environment,
                std::optional<std::string> serial, const std::vector<DeviceRow>& unusable,
                const std::vector<PhoneHealth>& health = {}, bool announced = true) {
  const Clock::time_point start = Clock::now();
  std::vector<CompileResult> results = Compile(io, request, {environment}, health, announced);
  const std::chrono::seconds took = SecondsSince(start);
  // Built in place: a list initialiser would copy the result, done apps and all.
  std::vector<PhoneRun> runs;
  runs.push_back({.serial = std::move(serial),
                  .result = std::move(results.front()),
                  .space_before = health.empty() ? std::nullopt : health.front().space});
  ReadSpaceAfter(io.runner, runs, {environment});
  ShowAndGoOn(io, request, {}, std::move(runs), unusable, took);
}

void CompileAll(const DeviceIo& io, const CompileRequest& request, const std::vector<DeviceRow>& phones,
                const std::vector<DeviceRow>& unusable, const std::vector<PhoneHealth>& health) {
  std::vector<Environment> environments;
  std::transform(phones.begin(), phones.end(), std::back_inserter(environments), NamePhone);
  const Clock::time_point start = Clock::now();
  std::vector<CompileResult> outcomes = Compile(io, request, environments, health);
  const std::chrono::seconds took = SecondsSince(start);
  std::vector<PhoneRun> runs;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    runs.push_back({.serial = phones[i].serial, .result = std::move(outcomes[i]), .space_before = health[i].space});
  }
  ReadSpaceAfter(io.runner, runs, environments);
  ShowAndGoOn(io, request, phones, std::move(runs), unusable, took);
}

// Only the apps each phone has left, one at a time: `rows`, the phones of
// "all phones" (empty for one phone), `serials` each one's, `left` what it
// has left; `health` as read before (empty: none read).
void CompileLeft(const DeviceIo& io, const CompileRequest& request, const std::vector<DeviceRow>& rows,
                 const std::vector<std::string>& serials, const std::vector<Remainder>& left,
                 const std::vector<DeviceRow>& unusable, const std::vector<PhoneHealth>& health) {
  std::vector<PhoneRun> runs;
  std::vector<AppsToCompile> apps;
  std::vector<Environment> environments;
  for (std::size_t i = 0; i < serials.size(); ++i) {
    runs.push_back({.serial = serials[i]});
    apps.push_back({left[i].left, left[i].failed_before});
    environments.push_back(GoingOnName(runs.back()));
  }
  const Clock::time_point start = Clock::now();
  CompileApps(io, request, runs, std::move(apps));
  const std::chrono::seconds took = SecondsSince(start);
  for (std::size_t i = 0; i < runs.size() && i < health.size(); ++i) runs[i].space_before = health[i].space;
  ReadSpaceAfter(io.runner, runs, environments);
  ShowAndGoOn(io, request, rows, std::move(runs), unusable, took);
}

// The screen before a compile where some apps hold already, until the user
// takes R or A (the letter) or goes back (nothing); T, offered where
// `timed` names one phone, measures first and comes back to it.
std::optional<char> AskBeforeCompile(const DeviceIo& io, HoldsBeforeFacts facts, const Environment& timed) {
  for (;;) {
    io.console.Clear();
    const HoldsBeforeScreen screen = HoldsBeforeScreenOf(facts);
    WriteAll(io.console, screen.lines);
    const std::optional<char> taken = HoldsBeforeAnswer(screen, ReadAnswer(io.console));
    io.console.Clear();
    facts.refused = taken == kRefused;
    if (taken == kStartTimesLetter) TimeAppStarts(io, timed, StartMoment::kChecking);
    if (taken != kStartTimesLetter && !facts.refused) return taken;
  }
}

// One phone, its holds as read before the compile (nothing: not known):
// where some apps hold the mode already, the screen before the compile
// decides between only what was lost and every app; else every app, as a
// first compile.
void CompileOneKept(const DeviceIo& io, const CompileRequest& request, const DeviceRow& phone,
                    const Environment& environment, const std::optional<PhoneHolds>& holds,
                    const std::vector<DeviceRow>& unusable, const std::vector<PhoneHealth>& health) {
  const HeldMode mode = ModeOfFilter(request.profile.filter);
  if (AsksFirst({holds}, mode)) {
    Remainder left = RemainderOf(*holds, mode, CompilesSoFar().Find(phone.serial));
    // A phone from adb's list is named by its serial, by which the timing
    // keeps its figures: T can be offered.
    const std::optional<char> taken = AskBeforeCompile(io, FactsOf(mode, {left}, true), NamePhone(phone));
    if (!taken) return;
    if (taken == kOnlyLeftLetter) {
      CompileLeft(io, request, {}, {phone.serial}, {std::move(left)}, unusable, health);
      return;
    }
  }
  CompileOne(io, request, environment, phone.serial, unusable, health);
}

// All phones, each one's holds as read before (all known, or the screen is
// not shown): as CompileOneKept, each phone compiling its own remainder.
void CompileAllKept(const DeviceIo& io, const CompileRequest& request, const std::vector<DeviceRow>& phones,
                    const std::vector<std::optional<PhoneHolds>>& holds, const std::vector<DeviceRow>& unusable,
                    const std::vector<PhoneHealth>& health) {
  const HeldMode mode = ModeOfFilter(request.profile.filter);
  if (AsksFirst(holds, mode)) {
    std::vector<Remainder> left;
    std::vector<std::string> serials;
    for (std::size_t i = 0; i < phones.size(); ++i) {
      left.push_back(RemainderOf(*holds[i], mode, CompilesSoFar().Find(phones[i].serial)));
      serials.push_back(phones[i].serial);
    }
    const std::optional<char> taken = AskBeforeCompile(io, FactsOf(mode, left, false), {});
    if (!taken) return;
    if (taken == kOnlyLeftLetter) {
      CompileLeft(io, request, phones, serials, left, unusable, health);
      return;
    }
  }
  CompileAll(io, request, phones, unusable, health);
}

// Each phone's count of apps holding the mode, for the list of phones.
std::vector<std::string> HeldCounts(const std::vector<std::optional<PhoneHolds>>& holds, HeldMode mode) {
  std::vector<std::string> counts;
  counts.reserve(holds.size());
  for (const auto& one : holds) counts.push_back(one ? HoldsCount(*one, mode).value_or("") : "");
  return counts;
}

}  // namespace

CompileTarget TargetOf(const DeviceList& list) {
  const std::vector<DeviceRow> phones = ReadyPhones(list);
  if (phones.empty()) return {list.rows.size() > 1 ? CompileTarget::Kind::kNoneUsable : CompileTarget::Kind::kAdbsOwn};
  if (phones.size() > 1) return {CompileTarget::Kind::kAskUser};
  // A lone ready phone beside others adb cannot use (unauthorized, offline)
  // is named, or adb would refuse with "more than one device".
  return {CompileTarget::Kind::kOne, list.rows.size() > 1 ? NamePhone(phones[0]) : Environment{}};
}

AfterResult AfterResultOf(std::optional<char> taken) {
  if (taken == kGoOnLetter) return AfterResult::kGoOn;
  if (taken == kPairLetter) return AfterResult::kPair;
  if (taken == kUndoLetter) return AfterResult::kUndo;
  if (taken == kStartTimesLetter) return AfterResult::kTimeStarts;
  return AfterResult::kBack;
}

void RunCompile(const DeviceIo& io, const CompileProfile& profile, const std::string& NotificationSound) {
  const CompileRequest request{profile, NotificationSound == "ON"};
  if (RefusedInThisFolder(io.console)) return;
  io.console.Clear();
  if (const auto reason = WriteCommandScript(profile.script_file, ScriptCommands(profile))) {
    // adb would read a stale script or none at all: do not run it.
    ShowNotWritten(io.console, ScriptNotWritten(profile.script_file, *reason));
    return;
  }
  // Waiting starts here: a first adb server takes seconds to list the phones.
  io.console.WriteLine(kCheckingPhones);
  const DeviceList list = PhonesToChooseFrom(io.runner);
  const std::vector<DeviceRow> phones = ReadyPhones(list);
  const std::vector<DeviceRow> unusable = UnusablePhones(list);
  const CompileTarget target = TargetOf(list);
  switch (target.kind) {
    case CompileTarget::Kind::kNoneUsable: ShowNoUsablePhone(io.console, unusable); return;
    case CompileTarget::Kind::kAdbsOwn:
      // Only a phone the user named is compiled: else adb's own message
      // says why none is, under the checks' line.
      CompileOne(io, request, {}, {}, {}, {}, platform::EnvironmentVariable(kSerialVariable).has_value());
      return;
    case CompileTarget::Kind::kOne: {
      const auto health = CheckBeforeCompile(io, {{1, phones[0], target.environment}});
      if (!health) return;
      CompileOneKept(io,
                     request,
                     phones[0],
                     target.environment,
                     AskHolds(io.runner, {target.environment}).front(),
                     unusable,
                     *health);
      return;
    }
    case CompileTarget::Kind::kAskUser: break;
  }
  std::vector<Environment> named;
  std::transform(phones.begin(), phones.end(), std::back_inserter(named), NamePhone);
  const std::vector<std::optional<PhoneHolds>> holds = AskHolds(io.runner, named);
  const DeviceAnswer answer =
      AskForPhones(io.console, phones, unusable, HeldCounts(holds, ModeOfFilter(request.profile.filter)));
  io.console.Clear();
  if (answer.kind == DeviceAnswer::kBack) return;
  io.console.WriteLine(kCheckingPhones);
  if (answer.kind == DeviceAnswer::kPhone) {
    const auto health = CheckBeforeCompile(io, {{answer.phone + 1, phones[answer.phone], named[answer.phone]}});
    if (!health) return;
    CompileOneKept(io, request, phones[answer.phone], named[answer.phone], holds[answer.phone], unusable, *health);
  }
  if (answer.kind == DeviceAnswer::kAll) {
    std::vector<PhoneToCheck> checked;
    for (std::size_t i = 0; i < phones.size(); ++i) checked.push_back({i + 1, phones[i], named[i]});
    const auto health = CheckBeforeCompile(io, checked);
    if (!health) return;
    CompileAllKept(io, request, phones, holds, unusable, *health);
  }
}

void RunCompile(const CompileProfile& profile, const std::string& NotificationSound) {
  RunCompile(RealDeviceIo(), profile, NotificationSound);
}
