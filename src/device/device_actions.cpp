#include "device_actions.h"

#include "compile_result.h"
#include "compile_scanner.h"
#include "device_screens.h"
#include "notification.h"
#include "platform/platform.h"

namespace {

void WriteLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) platform::WriteLine(line);
}

void PauseThenClear() {
  platform::WaitForEnter();
  platform::ClearScreen();
}

void ShowCompileDone(const std::string& NotificationSound) {
  platform::ClearScreen();
  if (NotificationSound == "ON") {
    Play_Notification_Sound_Thread thread_Notification;
    thread_Notification.start();
  }
  WriteLines({"", kCompileDone, kPressEnter});
}

// adb's and the phone's own messages stay on the screen above these lines.
void ShowCompileFailed(const CompileResult& result) {
  platform::WriteLine("");
  for (const std::string& line : FailureLines(result)) platform::WriteLine(line);
  platform::WriteLine(kPressEnter);
}

// Runs the compile's command line with its output passing through to the
// screen as it arrives, and read on the way for the phone's verdicts.
CompileResult CompileOnPhone(std::string_view command_line) {
  CompileScanner scanner;
  bool at_line_start = true;
  const auto statuses = platform::RunCommandLines({{std::string(command_line), {}}},
                                                  [&](std::size_t, platform::Stream stream, std::string_view bytes) {
                                                    platform::WriteBytes(stream, bytes);
                                                    if (stream == platform::Stream::kOutput) scanner.Feed(bytes);
                                                    at_line_start = bytes.ends_with('\n');
                                                  });
  scanner.Finish();
  // Whatever follows begins on a line of its own.
  if (!at_line_start) platform::WriteBytes(platform::Stream::kOutput, "\n");
  return {statuses.front(), scanner.FailedApps(), scanner.UnlistedFailures()};
}

}  // namespace

void CheckConnection() {
  platform::ClearScreen();
  const platform::CommandStatus status = platform::RunCommandLine("adb devices -l");
  if (status.not_started) {
    platform::WriteLine(InterpreterNotStarted(*status.not_started));
  } else if (status.command_missing) {
    platform::WriteLine(kAdbMissing);
  }
  WriteLines({"", kPressEnter});
  PauseThenClear();
}

void RunCompile(const CompileProfile& profile, const std::string& NotificationSound) {
  platform::ClearScreen();
  const std::vector<std::string_view> Commands{profile.device_command};
  if (const auto reason = WriteCommandScript(profile.script_file, Commands)) {
    // adb would read a stale script or none at all: do not run it.
    WriteLines({ScriptNotWritten(profile.script_file, *reason), kPressEnter});
    PauseThenClear();
    return;
  }
  platform::WriteLine(kCompiling);
  const CompileResult result = CompileOnPhone(profile.command_line);
  if (Succeeded(result)) {
    ShowCompileDone(NotificationSound);
  } else {
    ShowCompileFailed(result);
  }
  PauseThenClear();
}

std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}
