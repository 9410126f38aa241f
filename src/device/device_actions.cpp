#include "device_actions.h"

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

// adb's own message stays on the screen above this one.
void ShowCompileFailed(const platform::CommandStatus& status) {
  const std::string reason = status.command_missing ? std::string(kAdbMissing) : CompileFailed(status.exit_code);
  WriteLines({"", reason, kPressEnter});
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
  const platform::CommandStatus status = platform::RunCommandLine("adb devices -l");
  if (status.command_missing) platform::WriteLine(kAdbMissing);
  WriteLines({"", kPressEnter});
  PauseThenClear();
}

void RunCompile(const CompileProfile& profile, const std::string& NotificationSound) {
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  const std::vector<std::string_view> Commands{profile.device_command};
  if (const auto reason = WriteCommandScript(profile.script_file, Commands)) {
    // adb would read a stale script or none at all: do not run it.
    WriteLines({ScriptNotWritten(profile.script_file, *reason), kPressEnter});
    PauseThenClear();
    return;
  }
  platform::WriteLine(kCompiling);
  const platform::CommandStatus status = platform::RunCommandLine(std::string(profile.command_line));
  if (status.exit_code == 0) {
    ShowCompileDone(NotificationSound);
  } else {
    ShowCompileFailed(status);
  }
  PauseThenClear();
}

std::optional<std::string> WriteCommandScript(std::string_view script_file,
                                              const std::vector<std::string_view>& Commands) {
  std::string script;
  for (std::string_view command : Commands) script.append(command);
  return platform::WriteWholeFile(std::string(script_file), script);
}
