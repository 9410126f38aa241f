// POSIX side of the platform layer, commands: /bin/sh as the command
// interpreter (process_posix.cpp), its output read through pipes
// (command_pipes_posix.cpp).

#include <vector>

#include "command_pipes_posix.h"
#include "console_posix.h"
#include "platform.h"
#include "process_posix.h"

namespace platform {
namespace {

using posix::ChildProcess;
using posix::kShellCommandNotFound;
using posix::RunningCommand;

std::vector<CommandStatus> RunTicking(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                      const Tick& tick) {
  std::vector<RunningCommand> running;
  running.reserve(commands.size());
  for (const CommandLine& command : commands) running.push_back(posix::StartWithPipes(command));
  posix::ReadUntilEnded(running, sink, tick);
  std::vector<CommandStatus> statuses;
  statuses.reserve(running.size());
  for (std::size_t index = 0; index < running.size(); ++index) {
    const ChildProcess& child = running[index].child;
    statuses.push_back(child.not_started ? CommandStatus{kShellCommandNotFound, false, child.not_started}
                                         : posix::WaitForExit(child.pid, commands[index].line));
    statuses.back().timed_out = running[index].timed_out;
  }
  return statuses;
}

}  // namespace

// Any folder a POSIX shell can be started in is one it can run commands in.
bool CommandsCanRunHere() { return true; }

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  return RunCommandLines(commands, sink, Tick());
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                           const Tick& tick) {
  std::vector<CommandStatus> statuses = RunTicking(commands, sink, tick);
  posix::DropTypedInput();
  return statuses;
}

std::vector<CommandStatus> RunCapturedCommands(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  return RunTicking(commands, sink, Tick());
}

// sh looks for a command on the PATH only, and nothing here comes from
// inside an archive.
CommandSearch DescribeCommandSearch() { return {false, false}; }

}  // namespace platform
