#include "device_actions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adb_trouble.h"
#include "compile_result.h"
#include "compile_scanner.h"
#include "compiled_apps.h"
#include "device_list.h"
#include "device_screens.h"
#include "dexopt_record.h"
#include "line_prefixer.h"
#include "notification.h"
#include "platform/platform.h"

namespace {

// Names the phone adb works on, in the child's environment only: a serial
// is the phone's own text and never goes through the command interpreter.
constexpr const char* kSerialVariable = "ANDROID_SERIAL";
constexpr const char* kListDevices = "adb devices -l";
// The phone's record of how each app is compiled. Plain dumpsys gives up
// after 10 s on a phone with many apps; -n keeps adb off the console's input,
// which belongs to the user.
constexpr const char* kReadDexoptRecord = "adb shell -n dumpsys -t 60 package dexopt";
// adb lists a few rows; more than this is no list worth reading.
constexpr std::size_t kMaxDeviceListBytes = std::size_t{1} << 20;

using Environment = std::vector<std::pair<std::string, std::string>>;

void WriteLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) platform::WriteLine(line);
}

void PauseThenClear() {
  platform::WaitForEnter();
  platform::ClearScreen();
}

// Passes a command's bytes on to the screen unchanged; whatever is written
// after them begins on a line of its own.
class PassThrough {
 public:
  void Write(platform::Stream stream, std::string_view bytes) {
    platform::WriteBytes(stream, bytes);
    if (!bytes.empty()) at_line_start_ = bytes.back() == '\n';
  }
  void EndLine() const {
    if (!at_line_start_) platform::WriteLine("");
  }

 private:
  bool at_line_start_ = true;
};

// What a compile on one phone came to, and the trouble adb named, if any.
struct PhoneOutcome {
  CompileResult result;
  std::optional<AdbTrouble> trouble;
  std::vector<std::string> compiled_apps;  // as the compile reported them done
  std::vector<std::string> not_compiled;   // of those, what the phone's record shows not compiled
};

// The phone reported success and its record does not say otherwise.
bool Done(const PhoneOutcome& outcome) { return Succeeded(outcome.result) && outcome.not_compiled.empty(); }

// Reads one phone's compile as it streams past: the output for the phone's
// verdicts, adb's errors for a trouble whose next step can be told.
class PhoneReader {
 public:
  void Feed(platform::Stream stream, std::string_view bytes) {
    if (stream == platform::Stream::kOutput) {
      scanner_.Feed(bytes);
      compiled_.Feed(bytes);
    } else {
      trouble_.Feed(bytes);
    }
  }
  PhoneOutcome Finish(const platform::CommandStatus& status) {
    scanner_.Finish();
    compiled_.Finish();
    return {{status, scanner_.FailedApps(), scanner_.UnlistedFailures()}, trouble_.Trouble(), compiled_.Apps(), {}};
  }

 private:
  CompileScanner scanner_;
  CompiledAppsReader compiled_;
  AdbTroubleReader trouble_;
};

Environment NamePhone(const DeviceRow& phone) { return {{kSerialVariable, phone.serial}}; }

// Runs `adb devices -l`, its output read (and shown when `show` is set).
std::pair<platform::CommandStatus, DeviceList> ListDevices(bool show) {
  PassThrough screen;
  std::string output;
  const auto statuses = platform::RunCommandLines(
      {{kListDevices, {}}}, [&](std::size_t, platform::Stream stream, std::string_view bytes) {
        if (show) screen.Write(stream, bytes);
        if (stream == platform::Stream::kOutput && output.size() < kMaxDeviceListBytes) {
          output.append(bytes.substr(0, kMaxDeviceListBytes - output.size()));
        }
      });
  if (show) screen.EndLine();
  return {statuses.front(), ReadDeviceList(output)};
}

void ShowCompileDone(const std::string& NotificationSound) {
  platform::ClearScreen();
  if (NotificationSound == "ON") {
    Play_Notification_Sound_Thread thread_Notification;
    thread_Notification.start();
  }
  WriteLines({"", kCompileDone, kPressEnter});
}

void WriteNotCompiled(const std::vector<std::string>& apps, std::string_view filter) {
  platform::WriteLine(AppsNotCompiled(apps.size(), filter));
  for (const std::string& app : apps) platform::WriteLine(FailedApp(app));
  platform::WriteLine(kNotCompiledNextStep);
}

void WriteFailure(const PhoneOutcome& outcome, std::string_view filter) {
  if (Succeeded(outcome.result)) return WriteNotCompiled(outcome.not_compiled, filter);
  for (const std::string& line : FailureLines(outcome.result)) platform::WriteLine(line);
  if (outcome.trouble) platform::WriteLine(TroubleHint(*outcome.trouble));
}

// adb's and the phone's own messages stay on the screen above these lines.
void ShowCompileFailed(const PhoneOutcome& outcome, std::string_view filter) {
  platform::WriteLine("");
  WriteFailure(outcome, filter);
  platform::WriteLine(kPressEnter);
}

// Below all phones' output: each phone that did not succeed, and why.
void ShowPhonesFailed(const std::vector<DeviceRow>& phones, const std::vector<PhoneOutcome>& outcomes,
                      std::string_view filter) {
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (Done(outcomes[i])) continue;
    WriteLines({"", PhoneHeading(i + 1, phones[i].serial)});
    WriteFailure(outcomes[i], filter);
  }
  platform::WriteLine(kPressEnter);
}

// Some systems answer Success to a compile started from the shell and
// compile nothing: after a success, each phone's own record (read captured,
// all phones at once) names the apps still not compiled with `filter`. A
// record that cannot be read or cannot tell leaves the success as it is.
void CheckRecords(std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<PhoneOutcome>& outcomes) {
  std::vector<platform::CommandLine> commands;
  std::vector<std::size_t> phones;  // the phone of each command
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!Succeeded(outcomes[i].result) || outcomes[i].compiled_apps.empty()) continue;
    commands.push_back({kReadDexoptRecord, environments[i]});
    phones.push_back(i);
  }
  if (commands.empty()) return;
  std::vector<DexoptRecordReader> records(commands.size());
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        if (stream == platform::Stream::kOutput) records[index].Feed(bytes);
      });
  for (std::size_t k = 0; k < commands.size(); ++k) {
    records[k].Finish();
    const platform::CommandStatus& status = statuses[k];
    if (status.not_started || status.command_missing || status.exit_code != 0) continue;
    PhoneOutcome& outcome = outcomes[phones[k]];
    outcome.not_compiled = AppsNotCompiled(records[k], outcome.compiled_apps, filter);
  }
}

// Runs the compile's command line with its output passing through to the
// screen as it arrives, and read on the way for the phone's verdicts.
PhoneOutcome CompileOnPhone(std::string_view command_line, const Environment& environment) {
  PassThrough screen;
  PhoneReader reader;
  const auto statuses = platform::RunCommandLines({{std::string(command_line), environment}},
                                                  [&](std::size_t, platform::Stream stream, std::string_view bytes) {
                                                    screen.Write(stream, bytes);
                                                    reader.Feed(stream, bytes);
                                                  });
  screen.EndLine();
  return reader.Finish(statuses.front());
}

// One adb per phone, all at once; each line they print goes out whole with
// its phone's number, so the phones' lines never mix within a line.
std::vector<PhoneOutcome> CompileOnPhones(std::string_view command_line, const std::vector<DeviceRow>& phones) {
  std::vector<platform::CommandLine> commands;
  std::vector<PhoneReader> readers(phones.size());
  std::vector<LinePrefixer> prefixers;  // output and errors of each phone
  for (std::size_t i = 0; i < phones.size(); ++i) {
    commands.push_back({std::string(command_line), NamePhone(phones[i])});
    prefixers.emplace_back(PhonePrefix(i + 1));
    prefixers.emplace_back(PhonePrefix(i + 1));
  }
  const auto prefixer = [&](std::size_t index, platform::Stream stream) -> LinePrefixer& {
    return prefixers[2 * index + (stream == platform::Stream::kErrors ? 1 : 0)];
  };
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        const std::string lines = prefixer(index, stream).Feed(bytes);
        if (!lines.empty()) platform::WriteBytes(stream, lines);
        readers[index].Feed(stream, bytes);
      });
  std::vector<PhoneOutcome> outcomes;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    for (const platform::Stream stream : {platform::Stream::kOutput, platform::Stream::kErrors}) {
      const std::string last_line = prefixer(i, stream).Finish();
      if (!last_line.empty()) platform::WriteBytes(stream, last_line);
    }
    outcomes.push_back(readers[i].Finish(statuses[i]));
  }
  return outcomes;
}

void CompileOne(const CompileProfile& profile, const Environment& environment, const std::string& NotificationSound) {
  std::vector<PhoneOutcome> outcomes{CompileOnPhone(profile.command_line, environment)};
  CheckRecords(profile.filter, {environment}, outcomes);
  if (Done(outcomes.front())) {
    ShowCompileDone(NotificationSound);
  } else {
    ShowCompileFailed(outcomes.front(), profile.filter);
  }
  PauseThenClear();
}

void CompileAll(const CompileProfile& profile, const std::vector<DeviceRow>& phones,
                const std::string& NotificationSound) {
  std::vector<PhoneOutcome> outcomes = CompileOnPhones(profile.command_line, phones);
  std::vector<Environment> environments;
  std::transform(phones.begin(), phones.end(), std::back_inserter(environments), NamePhone);
  CheckRecords(profile.filter, environments, outcomes);
  if (std::all_of(outcomes.begin(), outcomes.end(), Done)) {
    ShowCompileDone(NotificationSound);
  } else {
    ShowPhonesFailed(phones, outcomes, profile.filter);
  }
  PauseThenClear();
}

// The phones to choose from: none when the user named one in ANDROID_SERIAL
// (adb then takes that one) or adb cannot list them.
DeviceList PhonesToChooseFrom() {
  if (platform::EnvironmentVariable(kSerialVariable)) return {};
  return ListDevices(false).second;
}

// Where the interpreter cannot run commands, says so and runs nothing.
bool RefusedInThisFolder() {
  if (platform::CommandsCanRunHere()) return false;
  platform::ClearScreen();
  WriteLines({kNeedsLocalFolder, kPressEnter});
  PauseThenClear();
  return true;
}

}  // namespace

void CheckConnection() {
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  const auto [status, list] = ListDevices(true);
  if (status.not_started) {
    platform::WriteLine(InterpreterNotStarted(*status.not_started));
  } else if (status.command_missing) {
    platform::WriteLine(kAdbMissing);
  } else if (const auto trouble = ConnectionTrouble(list)) {
    platform::WriteLine(TroubleHint(*trouble));
  }
  WriteLines({"", kPressEnter});
  PauseThenClear();
}

CompileEnd RunCompile(const CompileProfile& profile, const std::string& NotificationSound) {
  if (RefusedInThisFolder()) return CompileEnd::kMenu;
  platform::ClearScreen();
  const std::vector<std::string_view> Commands{profile.device_command};
  if (const auto reason = WriteCommandScript(profile.script_file, Commands)) {
    // adb would read a stale script or none at all: do not run it.
    WriteLines({ScriptNotWritten(profile.script_file, *reason), kPressEnter});
    PauseThenClear();
    return CompileEnd::kMenu;
  }
  // Waiting starts here: a first adb server takes seconds to list the phones.
  platform::WriteLine(kCompiling);
  const DeviceList list = PhonesToChooseFrom();
  const std::vector<DeviceRow> phones = ReadyPhones(list);
  if (phones.size() < 2) {
    // A lone ready phone beside others adb cannot use (unauthorized,
    // offline) is named, or adb would refuse with "more than one device".
    CompileOne(
        profile, phones.size() == 1 && list.rows.size() > 1 ? NamePhone(phones[0]) : Environment{}, NotificationSound);
    return CompileEnd::kMenu;
  }
  platform::ClearScreen();
  for (const std::string& line : DeviceListScreen(phones)) platform::WriteLine(line);
  const std::optional<std::string> line = platform::ReadLine();
  if (!line) platform::EndProgram();  // nobody is left to answer
  const DeviceAnswer answer = ParseDeviceAnswer(*line, phones.size());
  if (answer.kind == DeviceAnswer::kInvalid) return CompileEnd::kInvalidAnswer;
  platform::ClearScreen();
  if (answer.kind == DeviceAnswer::kBack) return CompileEnd::kMenu;
  platform::WriteLine(kCompiling);
  if (answer.kind == DeviceAnswer::kPhone) CompileOne(profile, NamePhone(phones[answer.phone]), NotificationSound);
  if (answer.kind == DeviceAnswer::kAll) CompileAll(profile, phones, NotificationSound);
  return CompileEnd::kMenu;
}

std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}
