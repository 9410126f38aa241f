// Windows side of the platform layer, commands: cmd.exe as the command
// interpreter (process_win32.cpp), its output read through a completion port
// (command_pipes_win32.cpp), QuickEdit off meanwhile (quick_edit_win32.cpp).

#include <vector>

#include "command_pipes_win32.h"
#include "commands_win32.h"
#include "console_win32.h"
#include "interrupt_win32.h"
#include "platform.h"
#include "process_win32.h"
#include "quick_edit_win32.h"

namespace platform {

using win32::kCmdCommandNotFound;
using win32::QuickEditOff;

bool CommandsCanRunHere() { return !win32::WorkingFolderIsUnc(); }

CommandStatus RunCommandLine(const std::string& line) {
  win32::WaitIfEnding();
  const QuickEditOff quick_edit_off;
  const win32::StandardHandles handles = win32::OwnStandardHandles();
  const win32::ChildProcess child = win32::StartInterpreter(line, handles, nullptr);
  handles.Close();
  if (child.not_started) return {kCmdCommandNotFound, false, child.not_started};
  return win32::WaitForExit(child.process, line);
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  return RunCommandLines(commands, sink, Tick());
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                           const Tick& tick) {
  win32::WaitIfEnding();
  const QuickEditOff quick_edit_off;
  std::vector<CommandStatus> statuses = win32::RunWithPipes(commands, sink, tick);
  // Ctrl+C ended them: the keys typed now are for the handler.
  win32::WaitIfEnding();
  win32::DropTypedInput();
  win32::WriteHeldOutput();
  return statuses;
}

std::vector<CommandStatus> RunCapturedCommands(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  win32::WaitIfEnding();
  return win32::RunWithPipes(commands, sink, Tick());
}

}  // namespace platform
