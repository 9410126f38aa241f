// Menu choices 2 and 3: the script for the phone's shell, the phone or
// phones to compile on, the compile, the record check and how it all ended.

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compile_loop.h"
#include "device/adb/adb_commands.h"
#include "device/adb/console.h"
#include "device/connect/choose_phone.h"
#include "device/device_actions.h"
#include "device/launch/launch_action.h"
#include "device/screens/device_screens.h"
#include "device/screens/health_screens.h"
#include "device/screens/wireless_screens.h"
#include "go_on.h"
#include "health_check.h"
#include "notification.h"
#include "record_check.h"

namespace {

// How a phone's compile ended, a line each; empty when it succeeded.
std::vector<std::string> EndingLines(const CompileResult& result) {
  return FailureLines(result, platform::DescribeCommandSearch());
}

// `results`: what follows the completion line (all phones: each phone's row).
void ShowCompileDone(const std::string& NotificationSound, const std::vector<std::string>& results,
                     const std::vector<std::string>& left_out) {
  platform::ClearScreen();
  if (NotificationSound == "ON") {
    Play_Notification_Sound_Thread thread_Notification;
    thread_Notification.start();
  }
  WriteLines({"", kCompileDone});
  WriteAfterABlankLine(results);
  WriteAfterABlankLine(left_out);
}

// adb's and the phone's own messages stay on the screen above these lines.
void ShowCompileFailed(const std::vector<std::string>& failure, const std::vector<std::string>& left_out) {
  platform::WriteLine("");
  WriteAll(failure);
  WriteAfterABlankLine(left_out);
}

// The phones adb cannot use, named below the result of a compile.
std::vector<std::string> LeftOut(const std::vector<DeviceRow>& unusable, const PhoneColumns& columns) {
  return UnusablePhoneLines(kUnusableNotCompiled, unusable, columns);
}

// Each phone's battery, as its check before the compile read it.
std::vector<Battery> BatteriesOf(const std::vector<PhoneHealth>& health) {
  std::vector<Battery> batteries;
  batteries.reserve(health.size());
  for (const PhoneHealth& phone : health) batteries.push_back(phone.battery);
  return batteries;
}

// The compile and its record check on the phones of `environments`;
// `health`: each one's, as read before (empty: none read).
std::vector<CompileResult> Compile(const CompileRequest& request, const std::vector<Environment>& environments,
                                   const std::vector<PhoneHealth>& health) {
  std::vector<CompileResult> results =
      CompileOnPhones(request.profile.command_line, environments, request.program_title, BatteriesOf(health));
  CheckRecords(request.profile.filter, environments, results);
  return results;
}

// The offer above "按 Enter 键以继续." besides undoing: going on when apps
// are known left; else wireless debugging where adb had no phone it could
// use; else none.
std::optional<Offer> GoOnOrPairOffer(const std::vector<PhoneRun>& runs) {
  std::size_t apps = 0;
  std::size_t phones = 0;
  for (const PhoneRun& run : runs) {
    const std::size_t left = run.Left().size();
    apps += left;
    phones += left > 0 ? 1 : 0;
  }
  if (apps == 0 && runs.size() == 1 && NoPhoneUsable(runs.front().result.troubles)) {
    return Offer{std::string(kWirelessOffer), 'W'};
  }
  if (apps == 0) return std::nullopt;
  if (runs.size() > 1) return Offer{GoOnOfferAllPhones(phones, apps), 'R'};
  return Offer{GoOnOfferFor(VerdictOf(runs.front().result), apps), 'R'};
}

// One offer at most: going on when apps are left, or pairing where no phone
// was usable; else undoing a compile on one phone that left it short of
// space (undoing would defeat going on).
std::optional<Offer> OfferFor(const std::vector<PhoneRun>& runs) {
  if (std::optional<Offer> offer = GoOnOrPairOffer(runs)) return offer;
  if (runs.size() == 1 && runs.front().LeftShortOfSpace()) return Offer{std::string(kUndoOffer), 'U'};
  return std::nullopt;
}

// How one phone's run ended, a line each, what going on met included.
std::vector<std::string> RunLines(const PhoneRun& run) {
  std::vector<std::string> lines = EndingLines(run.result);
  if (run.result.not_installed > 0) lines.push_back(AppsNotInstalled(run.result.not_installed));
  if (run.names_left_out > 0) lines.push_back(NamesLeftOut(run.names_left_out));
  if (!run.hints.empty()) lines.emplace_back(kPhoneNotBack);
  lines.insert(lines.end(), run.hints.begin(), run.hints.end());
  return lines;
}

// The result of the phones' runs: the completion screen when all succeeded,
// else the failure lines below the phones' output. `rows`: the phones of
// "all phones", in list order; empty for one phone. The letter of the
// offer the user took, if any.
std::optional<char> ShowResult(const CompileRequest& request, const std::vector<DeviceRow>& rows,
                               const std::vector<PhoneRun>& runs, const std::vector<DeviceRow>& unusable) {
  const PhoneColumns columns = ColumnsFor(rows, unusable);
  std::vector<std::string> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::vector<std::string> lines = RunLines(runs[i]);
    if (const auto took = runs[i].SpaceTook(); took && !rows.empty()) {
      // All phones: each row names the space its compile took.
      if (lines.empty()) lines.emplace_back(kPhoneDone);
      lines.front() += ", " + SpaceTaken(*took);
    }
    // Below the verdict: a phone left short of space, how much the compile
    // took and what is left.
    if (runs[i].LeftShortOfSpace()) {
      lines.push_back(SpaceAfterCompile(*runs[i].SpaceTook(), runs[i].space_after->available_kib));
    }
    if (rows.empty()) {
      results.insert(results.end(), lines.begin(), lines.end());
      continue;
    }
    const std::vector<std::string> phone_lines = PhoneResultLines(i + 1, rows[i], columns, lines);
    results.insert(results.end(), phone_lines.begin(), phone_lines.end());
  }
  const bool all_succeeded =
      std::all_of(runs.begin(), runs.end(), [](const PhoneRun& run) { return Succeeded(run.result); });
  if (all_succeeded) {
    ShowCompileDone(request.NotificationSound, results, LeftOut(unusable, columns));
  } else {
    ShowCompileFailed(results, LeftOut(unusable, columns));
  }
  std::optional<Offer> offer = OfferFor(runs);
  if (!offer && all_succeeded && rows.empty()) offer = StartTimesOffer(runs.front().going_on);
  if (!PressEnterOrTake(offer)) return std::nullopt;
  return offer->letter;
}

// Every app of the phone back to its state from before: a compile of its
// own, shown as one, with its own verdict line.
void Undo(const CompileRequest& request, const PhoneRun& run) {
  platform::WriteLine(kUndoing);
  if (const auto reason = WriteCommandScript(kResetProfile.script_file, ScriptCommands(kResetProfile))) {
    WriteLines({ScriptNotWritten(kResetProfile.script_file, *reason), kNeedsWritableFolder, kPressEnter});
    PauseThenClear();
    return;
  }
  const CompileResult result =
      std::move(CompileOnPhones(kResetProfile.command_line, {run.going_on}, request.program_title, {}).front());
  platform::RemoveFile(std::string(kResetProfile.script_file));
  if (Succeeded(result)) {
    platform::ClearScreen();
    WriteLines({"", kUndone});
  } else {
    ShowCompileFailed(EndingLines(result), {});
  }
  WriteLines({kPressEnter});
  PauseThenClear();
}

// Shows the result of `runs` and goes on while the user asks and apps are
// left; pairing a phone instead, when the user asks where none was usable,
// or undoing the compile, when the user asks after one that filled the phone.
void ShowAndGoOn(const CompileRequest& request, const std::vector<DeviceRow>& rows, std::vector<PhoneRun> runs,
                 const std::vector<DeviceRow>& unusable) {
  for (;;) {
    const std::optional<char> taken = ShowResult(request, rows, runs, unusable);
    if (taken == 'R') {
      GoOn(request, runs);
      continue;
    }
    if (taken == 'W') PairPhone(request.ShowInvalidChoice);
    if (taken == 'U') Undo(request, runs.front());
    if (taken == 'T') TimeAppStarts(runs.front().going_on, StartMoment::kAfterCompile, request.program_title);
    return;
  }
}

// The free space of each phone of `runs` after their compile, where the
// phone told it before; `environments`: how the compile named each to adb.
void ReadSpaceAfter(std::vector<PhoneRun>& runs, const std::vector<Environment>& environments) {
  std::vector<Environment> phones;
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i].space_before) continue;
    phones.push_back(environments[i]);
    asked.push_back(i);
  }
  if (phones.empty()) return;
  const std::vector<std::optional<DiskSpace>> space = AskFreeSpace(phones);
  for (std::size_t k = 0; k < asked.size(); ++k) runs[asked[k]].space_after = space[k];
}

// `going_on`: how going on names the phone (by serial, when it is known).
void CompileOne(const CompileRequest& request, const Environment& environment, const Environment& going_on,
                const std::vector<DeviceRow>& unusable, const std::vector<PhoneHealth>& health = {}) {
  std::vector<CompileResult> results = Compile(request, {environment}, health);
  // Built in place: a list initialiser would copy the result, done apps and all.
  std::vector<PhoneRun> runs;
  runs.push_back({going_on, {}, true, std::move(results.front()), {}, 0, {}, {}});
  if (!health.empty()) runs.front().space_before = health.front().space;
  ReadSpaceAfter(runs, {environment});
  ShowAndGoOn(request, {}, std::move(runs), unusable);
}

void CompileAll(const CompileRequest& request, const std::vector<DeviceRow>& phones,
                const std::vector<DeviceRow>& unusable, const std::vector<PhoneHealth>& health) {
  std::vector<Environment> environments;
  std::transform(phones.begin(), phones.end(), std::back_inserter(environments), NamePhone);
  std::vector<CompileResult> outcomes = Compile(request, environments, health);
  std::vector<PhoneRun> runs;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    runs.push_back({environments[i], {}, true, std::move(outcomes[i]), {}, 0, {}, {}});
    runs.back().space_before = health[i].space;
  }
  ReadSpaceAfter(runs, environments);
  ShowAndGoOn(request, phones, std::move(runs), unusable);
}

}  // namespace

void RunCompile(const CompileProfile& profile, const std::string& NotificationSound, std::string_view program_title,
                const std::function<void()>& ShowInvalidChoice) {
  const CompileRequest request{profile, NotificationSound, program_title, ShowInvalidChoice};
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  if (const auto reason = WriteCommandScript(profile.script_file, ScriptCommands(profile))) {
    // adb would read a stale script or none at all: do not run it.
    WriteLines({ScriptNotWritten(profile.script_file, *reason), kNeedsWritableFolder, kPressEnter});
    PauseThenClear();
    return;
  }
  // Waiting starts here: a first adb server takes seconds to list the phones.
  platform::WriteLine(kCompiling);
  const DeviceList list = PhonesToChooseFrom();
  const std::vector<DeviceRow> phones = ReadyPhones(list);
  const std::vector<DeviceRow> unusable = UnusablePhones(list);
  if (phones.empty() && list.rows.size() > 1) {
    ShowNoUsablePhone(unusable, ShowInvalidChoice);
    return;
  }
  if (phones.empty()) {
    // No phone or one adb cannot use: adb's own message says which, and
    // the next step follows it.
    CompileOne(request, {}, {}, {});
    return;
  }
  if (phones.size() == 1) {
    // A lone ready phone beside others adb cannot use (unauthorized,
    // offline) is named, or adb would refuse with "more than one device".
    const Environment environment = list.rows.size() > 1 ? NamePhone(phones[0]) : Environment{};
    const auto health = CheckBeforeCompile({{1, phones[0], environment}});
    if (!health) return;
    CompileOne(request, environment, NamePhone(phones[0]), unusable, *health);
    return;
  }
  const DeviceAnswer answer = AskForPhones(phones, unusable, ShowInvalidChoice);
  platform::ClearScreen();
  if (answer.kind == DeviceAnswer::kBack) return;
  platform::WriteLine(kCompiling);
  if (answer.kind == DeviceAnswer::kPhone) {
    const Environment phone = NamePhone(phones[answer.phone]);
    const auto health = CheckBeforeCompile({{answer.phone + 1, phones[answer.phone], phone}});
    if (!health) return;
    CompileOne(request, phone, phone, unusable, *health);
  }
  if (answer.kind == DeviceAnswer::kAll) {
    std::vector<PhoneToCheck> checked;
    for (std::size_t i = 0; i < phones.size(); ++i) checked.push_back({i + 1, phones[i], NamePhone(phones[i])});
    const auto health = CheckBeforeCompile(checked);
    if (!health) return;
    CompileAll(request, phones, unusable, *health);
  }
}
