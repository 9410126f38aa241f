// Menu choices 2 and 3: the script for the phone's shell, the phone or
// phones to compile on, the compile, the record check and how it all ended.

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "adb_commands.h"
#include "choose_phone.h"
#include "compile_loop.h"
#include "console.h"
#include "device/screens/device_screens.h"
#include "device_actions.h"
#include "notification.h"
#include "record_check.h"

namespace {

// What a compile choice asks for, passed on to each phone's compile.
struct CompileRequest {
  const CompileProfile& profile;
  const std::string& NotificationSound;
  std::string_view program_title;
};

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
  platform::WriteLine(kPressEnter);
}

// adb's and the phone's own messages stay on the screen above these lines.
void ShowCompileFailed(const std::vector<std::string>& failure, const std::vector<std::string>& left_out) {
  platform::WriteLine("");
  WriteAll(failure);
  WriteAfterABlankLine(left_out);
  platform::WriteLine(kPressEnter);
}

// The phones adb cannot use, named below the result of a compile.
std::vector<std::string> LeftOut(const std::vector<DeviceRow>& unusable, const PhoneColumns& columns) {
  return UnusablePhoneLines(kUnusableNotCompiled, unusable, columns);
}

// The compile and its record check on the phones of `environments`.
std::vector<CompileResult> Compile(const CompileRequest& request, const std::vector<Environment>& environments) {
  std::vector<CompileResult> results =
      CompileOnPhones(request.profile.command_line, environments, request.program_title);
  CheckRecords(request.profile.filter, environments, results);
  return results;
}

void CompileOne(const CompileRequest& request, const Environment& environment, const std::vector<DeviceRow>& unusable) {
  const std::vector<CompileResult> results = Compile(request, {environment});
  const CompileResult& result = results.front();
  const std::vector<std::string> left_out = LeftOut(unusable, ColumnsFor({}, unusable));
  if (Succeeded(result)) {
    ShowCompileDone(request.NotificationSound, {}, left_out);
  } else {
    ShowCompileFailed(EndingLines(result), left_out);
  }
  PauseThenClear();
}

// Every phone by its number from the list, serial and model, and how its
// compile ended.
std::vector<std::string> PhoneResults(const std::vector<DeviceRow>& phones, const std::vector<CompileResult>& outcomes,
                                      const PhoneColumns& columns) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const std::vector<std::string> phone_lines = PhoneResultLines(i + 1, phones[i], columns, EndingLines(outcomes[i]));
    lines.insert(lines.end(), phone_lines.begin(), phone_lines.end());
  }
  return lines;
}

void CompileAll(const CompileRequest& request, const std::vector<DeviceRow>& phones,
                const std::vector<DeviceRow>& unusable) {
  std::vector<Environment> environments;
  std::transform(phones.begin(), phones.end(), std::back_inserter(environments), NamePhone);
  const std::vector<CompileResult> outcomes = Compile(request, environments);
  const bool all_succeeded = std::all_of(outcomes.begin(), outcomes.end(), Succeeded);
  const PhoneColumns columns = ColumnsFor(phones, unusable);
  const std::vector<std::string> results = PhoneResults(phones, outcomes, columns);
  if (all_succeeded) {
    ShowCompileDone(request.NotificationSound, results, LeftOut(unusable, columns));
  } else {
    ShowCompileFailed(results, LeftOut(unusable, columns));
  }
  PauseThenClear();
}

}  // namespace

void RunCompile(const CompileProfile& profile, const std::string& NotificationSound, std::string_view program_title,
                const std::function<void()>& ShowInvalidChoice) {
  const CompileRequest request{profile, NotificationSound, program_title};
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
    ShowNoUsablePhone(unusable);
    return;
  }
  if (phones.empty()) {
    // No phone or one adb cannot use: adb's own message says which, and
    // the next step follows it.
    CompileOne(request, {}, {});
    return;
  }
  if (phones.size() == 1) {
    // A lone ready phone beside others adb cannot use (unauthorized,
    // offline) is named, or adb would refuse with "more than one device".
    CompileOne(request, list.rows.size() > 1 ? NamePhone(phones[0]) : Environment{}, unusable);
    return;
  }
  const DeviceAnswer answer = AskForPhones(phones, unusable, ShowInvalidChoice);
  platform::ClearScreen();
  if (answer.kind == DeviceAnswer::kBack) return;
  platform::WriteLine(kCompiling);
  if (answer.kind == DeviceAnswer::kPhone) CompileOne(request, NamePhone(phones[answer.phone]), unusable);
  if (answer.kind == DeviceAnswer::kAll) CompileAll(request, phones, unusable);
}
