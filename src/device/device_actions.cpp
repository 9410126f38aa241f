#include "device_actions.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adb_trouble.h"
#include "compile_result.h"
#include "device_list.h"
#include "device_screens.h"
#include "dexopt_record.h"
#include "line_prefixer.h"
#include "notification.h"
#include "phone/compile_output.h"
#include "phone/package_list.h"
#include "platform/platform.h"
#include "progress_title.h"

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
// Asked before a compile for the total that Android 14 and later do not
// print; -n: adb leaves the console's input alone.
constexpr const char* kListPackages = "adb shell -n cmd package list packages";
// A phone lists a few hundred packages; past this the count is not known.
constexpr std::size_t kMaxPackageListBytes = std::size_t{8} << 20;

using Environment = std::vector<std::pair<std::string, std::string>>;

// What a compile choice asks for, passed on to each phone's compile.
struct CompileRequest {
  const CompileProfile& profile;
  const std::string& NotificationSound;
  std::string_view program_title;
};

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
    if (bytes.empty()) return;
    platform::WriteBytes(stream, bytes);
    at_line_start_ = bytes.back() == '\n';
  }
  void EndLine() const {
    if (!at_line_start_) platform::WriteLine("");
  }
  // Whether what was written so far ends with a whole line.
  bool AtLineStart() const { return at_line_start_; }

 private:
  bool at_line_start_ = true;
};

// Reads one phone's compile as it streams past: the output for the phone's
// verdicts, its end marker and how far it got, adb's errors for a trouble
// whose next step can be told.
class PhoneReader {
 public:
  // `package_count`: the phone's packages, if it said before the compile.
  explicit PhoneReader(std::optional<std::size_t> package_count) : output_(package_count) {}

  // What of `bytes` goes on the screen now: adb's errors whole, the output
  // less the end marker and what may still turn out to be it.
  std::string Feed(platform::Stream stream, std::string_view bytes) {
    if (stream == platform::Stream::kErrors) {
      trouble_.Feed(bytes);
      return std::string(bytes);
    }
    std::string shown;
    output_.Feed(bytes, shown);
    return shown;
  }
  // The output has ended: what was held back and turned out not to be the marker.
  std::string FinishOutput() {
    std::string shown;
    output_.Finish(shown);
    return shown;
  }
  PhoneProgress Progress() const { return {output_.Reported(), output_.Total()}; }
  CompileResult Result(const platform::CommandStatus& status) const {
    return {status,
            output_.FailedApps(),
            output_.UnlistedFailures(),
            output_.EndStatus(),
            output_.PhoneSaid(),
            trouble_.Troubles(),
            output_.DoneApps(),
            {},
            {}};
  }

 private:
  CompileOutputReader output_;
  AdbTroubleReader trouble_;
};

std::vector<PhoneProgress> Progress(const std::vector<PhoneReader>& readers) {
  std::vector<PhoneProgress> progress;
  progress.reserve(readers.size());
  for (const PhoneReader& reader : readers) progress.push_back(reader.Progress());
  return progress;
}

// How far the compile has got, in the window title (and the taskbar, where
// the terminal shows progress) while it runs; the program's own title again
// once it has ended, whatever the result. Changes a few times a second at
// most, and only between whole lines of the phone's output on the screen.
class ProgressShown {
 public:
  using Clock = TitlePacer::Clock;

  explicit ProgressShown(std::string_view program_title) : program_title_(program_title), started_(Clock::now()) {}
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
  ~ProgressShown() {
    platform::ClearTaskbarProgress();
    platform::ShowTitle(program_title_);
  }

  void ShowIfDue(const std::vector<PhoneReader>& readers) {
    const Clock::time_point now = Clock::now();
    if (!pacer_.Due(now)) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - started_);
    const std::vector<PhoneProgress> phones = Progress(readers);
    std::string title = ProgressTitle(program_title_, phones, elapsed);
    if (title == shown_) return;
    platform::ShowTitle(title);
    platform::ShowTaskbarProgress(ProgressPercent(phones));
    shown_ = std::move(title);
  }

 private:
  std::string_view program_title_;
  Clock::time_point started_;
  TitlePacer pacer_;
  std::string shown_;
};

Environment NamePhone(const DeviceRow& phone) { return {{kSerialVariable, phone.serial}}; }

// Each phone's package count, asked of all at once without showing a thing;
// nothing for a phone that did not answer.
std::vector<std::optional<std::size_t>> AskPackageCounts(const std::vector<Environment>& phones) {
  std::vector<platform::CommandLine> commands;
  commands.reserve(phones.size());
  for (const Environment& phone : phones) commands.push_back({kListPackages, phone});
  std::vector<std::string> listings(phones.size());
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        std::string& listing = listings[index];
        // One byte past the limit marks a listing too long to count.
        if (stream == platform::Stream::kOutput && listing.size() <= kMaxPackageListBytes) {
          listing.append(bytes.substr(0, kMaxPackageListBytes + 1 - listing.size()));
        }
      });
  std::vector<std::optional<std::size_t>> counts;
  counts.reserve(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const bool answered = !statuses[i].not_started && statuses[i].exit_code == 0;
    const bool whole = listings[i].size() <= kMaxPackageListBytes;
    counts.push_back(answered && whole ? CountPackages(listings[i]) : std::nullopt);
  }
  return counts;
}

// What `adb devices -l` came to: its status, its list and adb's troubles.
struct DeviceListing {
  platform::CommandStatus status;
  DeviceList list;
  std::vector<AdbTrouble> troubles;
};

// Runs `adb devices -l`, its output read (and shown when `show` is set).
DeviceListing ListDevices(bool show) {
  PassThrough screen;
  std::string output;
  AdbTroubleReader troubles;
  const auto statuses = platform::RunCommandLines(
      {{kListDevices, {}}}, [&](std::size_t, platform::Stream stream, std::string_view bytes) {
        if (show) screen.Write(stream, bytes);
        if (stream == platform::Stream::kErrors) {
          troubles.Feed(bytes);
        } else if (output.size() < kMaxDeviceListBytes) {
          output.append(bytes.substr(0, kMaxDeviceListBytes - output.size()));
        }
      });
  if (show) screen.EndLine();
  return {statuses.front(), ReadDeviceList(output), troubles.Troubles()};
}

// How a phone's compile ended, a line each; empty when it succeeded.
std::vector<std::string> EndingLines(const CompileResult& result) {
  return FailureLines(result, platform::DescribeCommandSearch());
}

void WriteAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) platform::WriteLine(line);
}

// A block of lines below others, set apart by a blank line; nothing when empty.
void WriteAfterABlankLine(const std::vector<std::string>& block) {
  if (block.empty()) return;
  platform::WriteLine("");
  WriteAll(block);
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

// Some systems answer Success to a compile started from the shell and
// compile nothing: after a success, each phone's own record (read captured,
// all phones at once) names the apps still not compiled with `filter`. A
// record that cannot be read or cannot tell leaves the success as it is.
void CheckRecords(std::string_view filter, const std::vector<Environment>& environments,
                  std::vector<CompileResult>& outcomes) {
  std::vector<platform::CommandLine> commands;
  std::vector<std::size_t> phones;  // the phone of each command
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!Succeeded(outcomes[i]) || outcomes[i].done_apps.empty()) continue;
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
    CompileResult& outcome = outcomes[phones[k]];
    outcome.not_compiled = AppsNotCompiled(records[k], outcome.done_apps, filter);
    outcome.filter = filter;
  }
}

// Runs the compile's command line with its output passing through to the
// screen as it arrives, and read on the way for the phone's verdicts.
CompileResult CompileOnPhone(std::string_view command_line, const Environment& environment,
                             std::string_view program_title) {
  PassThrough screen;
  std::vector<PhoneReader> readers{PhoneReader(AskPackageCounts({environment}).front())};
  ProgressShown progress(program_title);
  progress.ShowIfDue(readers);
  const auto statuses = platform::RunCommandLines({{std::string(command_line), environment}},
                                                  [&](std::size_t, platform::Stream stream, std::string_view bytes) {
                                                    screen.Write(stream, readers.front().Feed(stream, bytes));
                                                    if (screen.AtLineStart()) progress.ShowIfDue(readers);
                                                  });
  screen.Write(platform::Stream::kOutput, readers.front().FinishOutput());
  screen.EndLine();
  return readers.front().Result(statuses.front());
}

// One adb per phone, all at once; each line they print goes out whole with
// its phone's number, so the phones' lines never mix within a line.
std::vector<CompileResult> CompileOnPhones(std::string_view command_line, const std::vector<DeviceRow>& phones,
                                           std::string_view program_title) {
  std::vector<platform::CommandLine> commands;
  std::vector<Environment> environments;
  std::vector<LinePrefixer> prefixers;  // output and errors of each phone
  for (std::size_t i = 0; i < phones.size(); ++i) {
    environments.push_back(NamePhone(phones[i]));
    commands.push_back({std::string(command_line), environments.back()});
    prefixers.emplace_back(PhonePrefix(i + 1));
    prefixers.emplace_back(PhonePrefix(i + 1));
  }
  std::vector<PhoneReader> readers;
  for (const auto count : AskPackageCounts(environments)) readers.emplace_back(count);
  ProgressShown progress(program_title);
  progress.ShowIfDue(readers);
  const auto prefixer = [&](std::size_t index, platform::Stream stream) -> LinePrefixer& {
    return prefixers[2 * index + (stream == platform::Stream::kErrors ? 1 : 0)];
  };
  const auto statuses =
      platform::RunCommandLines(commands, [&](std::size_t index, platform::Stream stream, std::string_view bytes) {
        const std::string lines = prefixer(index, stream).Feed(readers[index].Feed(stream, bytes));
        if (!lines.empty()) platform::WriteBytes(stream, lines);
        progress.ShowIfDue(readers);  // the prefixers write whole lines only
      });
  std::vector<CompileResult> outcomes;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const std::string held_back = prefixer(i, platform::Stream::kOutput).Feed(readers[i].FinishOutput());
    if (!held_back.empty()) platform::WriteBytes(platform::Stream::kOutput, held_back);
    for (const platform::Stream stream : {platform::Stream::kOutput, platform::Stream::kErrors}) {
      const std::string last_line = prefixer(i, stream).Finish();
      if (!last_line.empty()) platform::WriteBytes(stream, last_line);
    }
    outcomes.push_back(readers[i].Result(statuses[i]));
  }
  return outcomes;
}

// The phones adb cannot use, named below the result of a compile.
std::vector<std::string> LeftOut(const std::vector<DeviceRow>& unusable, const PhoneColumns& columns) {
  return UnusablePhoneLines(kUnusableNotCompiled, unusable, columns);
}

void CompileOne(const CompileRequest& request, const Environment& environment, const std::vector<DeviceRow>& unusable) {
  std::vector<CompileResult> results{CompileOnPhone(request.profile.command_line, environment, request.program_title)};
  CheckRecords(request.profile.filter, {environment}, results);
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
  std::vector<CompileResult> outcomes = CompileOnPhones(request.profile.command_line, phones, request.program_title);
  std::vector<Environment> environments;
  std::transform(phones.begin(), phones.end(), std::back_inserter(environments), NamePhone);
  CheckRecords(request.profile.filter, environments, outcomes);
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

// The phones to choose from: none when the user named one in ANDROID_SERIAL
// (adb then takes that one) or adb cannot list them.
DeviceList PhonesToChooseFrom() {
  if (platform::EnvironmentVariable(kSerialVariable)) return {};
  return ListDevices(false).list;
}

// Where the interpreter cannot run commands, says so and runs nothing.
bool RefusedInThisFolder() {
  if (platform::CommandsCanRunHere()) return false;
  platform::ClearScreen();
  WriteLines({kNeedsLocalFolder, kPressEnter});
  PauseThenClear();
  return true;
}

// Several phones attached, none of them ready: adb would only refuse, so
// each phone's own trouble is named instead.
void ShowNoUsablePhone(const std::vector<DeviceRow>& unusable) {
  platform::ClearScreen();
  WriteAll(UnusablePhoneLines(kNoUsablePhone, unusable, ColumnsFor({}, unusable)));
  platform::WriteLine(kPressEnter);
  PauseThenClear();
}

// The user's answer to the list of ready phones; the list comes back after
// an answer that matches nothing.
DeviceAnswer AskForPhones(const std::vector<DeviceRow>& phones, const std::vector<DeviceRow>& unusable,
                          const std::function<void()>& ShowInvalidChoice) {
  for (;;) {
    platform::ClearScreen();
    WriteAll(DeviceListScreen(phones, unusable));
    const std::optional<std::string> line = platform::ReadLine();
    if (!line) platform::EndProgram();  // nobody is left to answer
    const DeviceAnswer answer = ParseDeviceAnswer(*line, phones.size());
    if (answer.kind != DeviceAnswer::kInvalid) return answer;
    ShowInvalidChoice();
  }
}

// The next steps for what adb showed under choice 1: its own troubles
// first, then the first phone in trouble on its list.
std::vector<AdbTrouble> ListingTroubles(const DeviceListing& listing) {
  std::vector<AdbTrouble> troubles = listing.troubles;
  const auto trouble = ConnectionTrouble(listing.list);
  if (trouble && std::find(troubles.begin(), troubles.end(), *trouble) == troubles.end()) troubles.push_back(*trouble);
  return troubles;
}

}  // namespace

void CheckConnection() {
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  const DeviceListing listing = ListDevices(true);
  if (listing.status.not_started) {
    platform::WriteLine(InterpreterNotStarted(*listing.status.not_started));
  } else if (listing.status.command_missing) {
    WriteAll(AdbMissingLines(platform::DescribeCommandSearch()));
  } else {
    for (const AdbTrouble trouble : ListingTroubles(listing)) platform::WriteLine(TroubleHint(trouble));
  }
  WriteLines({"", kPressEnter});
  PauseThenClear();
}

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

std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}
