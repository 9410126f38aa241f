// POSIX side of the platform layer, commands: /bin/sh as the command
// interpreter, its output read through pipes.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "command_word.h"
#include "console_posix.h"
#include "platform.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kShellCommandNotFound = 127;

// --- Command interpreter ---------------------------------------------------

// The program's environment with `extra` set: NAME=VALUE entries.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced =
        std::any_of(extra.begin(), extra.end(), [name](const auto& variable) { return variable.first == name; });
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : extra) entries.push_back(std::string(name).append("=").append(value));
  return entries;
}

struct ChildProcess {
  pid_t pid = -1;
  std::optional<std::string> not_started;
};

// Starts `/bin/sh -c line`. The child keeps the default signal dispositions,
// so Ctrl+C reaches both it and this program, and ends both, as the console
// does on Windows.
ChildProcess StartInterpreter(const std::string& line, const std::vector<std::string>& environment,
                              posix_spawn_file_actions_t* actions) {
  // Only 0 to 2 reach the child: any other descriptor (a sound device, a
  // pipe another command writes to) would stay open as long as it and what
  // it leaves behind run.
  posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  ChildProcess child;
  const int error = posix_spawn(&child.pid, "/bin/sh", actions, nullptr, const_cast<char**>(argv), envp.data());
  if (error != 0) child.not_started = std::strerror(error);
  return child;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether the shell finds `word` to run: a path as it stands, else in a
// folder of PATH (an empty entry is the working folder).
bool ShellFinds(std::string_view word) {
  if (word.empty()) return false;
  if (word.find('/') != std::string_view::npos) return IsExecutableFile(std::string(word));
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  for (;;) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, end);
    if (IsExecutableFile(std::string(folder.empty() ? "." : folder).append("/").append(word))) return true;
    if (end == folders.size()) return false;
    folders.remove_prefix(end + 1);
  }
}

// The shell's 127 means "not found" only when the line's command really
// cannot be found: a command that ran may pass on a 127 of its own (adb
// does, for a phone's shell that lacks a command).
CommandStatus WaitForExit(pid_t pid, const std::string& line) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {-1, false, std::nullopt};
  }
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {exit_code, exit_code == kShellCommandNotFound && !ShellFinds(FirstWord(line)), std::nullopt};
}

// The reading end of a pipe that a child writes its output or errors to.
struct OpenPipe {
  int fd;
  std::size_t index;
  Stream stream;
};

using Clock = std::chrono::steady_clock;

// What a command has written before it ended is read for this long after;
// a process it left behind may hold the pipe open for much longer.
constexpr auto kDrainTime = std::chrono::milliseconds(200);

// One command of RunCommandLines: its process and a descriptor that polls
// readable once the process has ended.
struct RunningCommand {
  ChildProcess child;
  int ended_fd = -1;
  std::optional<Clock::time_point> drain_until;  // set once it has ended
  std::optional<Clock::time_point> deadline;     // its time limit, if it has one
  bool timed_out = false;
};

// Starts one command with its stdout and stderr on new pipes, whose reading
// ends are added to `pipes`. Standard input stays the program's own.
RunningCommand StartWithPipes(const CommandLine& command, std::size_t index, std::vector<OpenPipe>& pipes) {
  const auto not_started = [](int error) {
    RunningCommand running;
    running.child = {-1, std::strerror(error)};
    return running;
  };
  int output[2];
  int errors[2];
  // Close-on-exec: no other child inherits these, or a pipe would stay open
  // until that child ends too. dup2 clears the flag on the child's 1 and 2.
  if (pipe2(output, O_CLOEXEC) != 0) return not_started(errno);
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    return not_started(error);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  RunningCommand running;
  running.child = StartInterpreter(command.line, ChildEnvironment(command.environment), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  close(errors[1]);
  if (running.child.not_started) {
    close(output[0]);
    close(errors[0]);
    return running;
  }
  pipes.push_back({output[0], index, Stream::kOutput});
  pipes.push_back({errors[0], index, Stream::kErrors});
  // Without one (a kernel before Linux 5.3), the command ends with its pipes.
  // (glibc's pidfd_open is declared without C linkage in C++.)
  running.ended_fd = static_cast<int>(syscall(SYS_pidfd_open, running.child.pid, 0));
  if (command.time_limit.count() > 0) running.deadline = Clock::now() + command.time_limit;
  return running;
}

void ClosePipe(std::vector<OpenPipe>& pipes, std::size_t at) {
  close(pipes[at].fd);
  pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Closes the pipes of commands whose drain time is over; how long poll may
// wait for the next one's (-1: no command is draining).
int CloseDrainedPipes(const std::vector<RunningCommand>& commands, std::vector<OpenPipe>& pipes) {
  const Clock::time_point now = Clock::now();
  int wait = -1;
  for (std::size_t i = pipes.size(); i-- > 0;) {
    const auto& until = commands[pipes[i].index].drain_until;
    if (!until) continue;
    if (*until <= now) {
      ClosePipe(pipes, i);
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
    wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
  }
  return wait;
}

// Ends the commands whose time is up, as if they had ended kDrainTime ago;
// how long poll may wait for the next one's time to be up (-1: none).
int EndOverdueCommands(std::vector<RunningCommand>& commands) {
  const Clock::time_point now = Clock::now();
  int wait = -1;
  for (RunningCommand& command : commands) {
    if (!command.deadline || command.drain_until) continue;
    if (*command.deadline <= now) {
      kill(command.child.pid, SIGKILL);
      command.timed_out = true;
      if (command.ended_fd >= 0) close(std::exchange(command.ended_fd, -1));
      command.drain_until = now;
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*command.deadline - now).count();
    wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
  }
  return wait;
}

// Hands each chunk to `sink` as it arrives, until every pipe has ended: its
// writers have all exited, or its command ended kDrainTime ago.
void ReadUntilEnded(std::vector<RunningCommand>& commands, std::vector<OpenPipe>& pipes, const OutputSink& sink) {
  std::vector<char> chunk(65536);
  std::vector<pollfd> waiting;
  std::vector<std::size_t> watched;  // the commands whose ends are polled, after the pipes
  while (!pipes.empty()) {
    const int overdue_wait = EndOverdueCommands(commands);
    const int drain_wait = CloseDrainedPipes(commands, pipes);
    const int wait =
        overdue_wait < 0 || drain_wait < 0 ? std::max(overdue_wait, drain_wait) : std::min(overdue_wait, drain_wait);
    if (pipes.empty()) break;
    waiting.clear();
    watched.clear();
    for (const OpenPipe& pipe : pipes) waiting.push_back({pipe.fd, POLLIN, 0});
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (commands[i].ended_fd < 0) continue;
      waiting.push_back({commands[i].ended_fd, POLLIN, 0});
      watched.push_back(i);
    }
    if (poll(waiting.data(), waiting.size(), wait) < 0) {
      if (errno == EINTR) continue;
      break;  // nothing left to wait with; the children are still waited for
    }
    for (std::size_t w = 0; w < watched.size(); ++w) {
      if (waiting[pipes.size() + w].revents == 0) continue;
      RunningCommand& command = commands[watched[w]];
      close(std::exchange(command.ended_fd, -1));
      command.drain_until = Clock::now() + kDrainTime;
    }
    for (std::size_t i = pipes.size(); i-- > 0;) {
      if (waiting[i].revents == 0) continue;
      const ssize_t got = read(pipes[i].fd, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        sink(pipes[i].index, pipes[i].stream, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        continue;
      }
      ClosePipe(pipes, i);
    }
  }
  for (const OpenPipe& pipe : pipes) close(pipe.fd);
  for (RunningCommand& command : commands) {
    if (command.ended_fd >= 0) close(std::exchange(command.ended_fd, -1));
  }
}

// --- At Ctrl+C ----------------------------------------------------------------

// The command RunAtInterrupt set, made ready to start from a signal handler:
// only fork, execve, waitpid, nanosleep and kill run there.
struct InterruptCommand {
  std::string line;
  std::vector<std::string> environment;
  std::vector<char*> envp;
  std::chrono::milliseconds time_limit;
};

std::atomic<const InterruptCommand*> interrupt_command{nullptr};
// The SIGINT action from before the first command was set: Ctrl+C goes on
// to it once the command has run.
struct sigaction action_before_interrupt_command {};

// Waits for `pid` at most `time_limit`, then ends it.
void WaitAtMost(pid_t pid, std::chrono::milliseconds time_limit) {
  constexpr long kStepNanoseconds = 20'000'000;
  for (long long waited = 0; waited < time_limit.count(); waited += kStepNanoseconds / 1'000'000) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return;
    const timespec step{0, kStepNanoseconds};
    nanosleep(&step, nullptr);
  }
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void RunCommandAtInterrupt(int signal_number) {
  const int saved_errno = errno;
  if (const InterruptCommand* command = interrupt_command.exchange(nullptr)) {
    const char* argv[] = {"sh", "-c", command->line.c_str(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
      execve("/bin/sh", const_cast<char**>(argv), command->envp.data());
      _exit(kShellCommandNotFound);
    }
    if (pid > 0) WaitAtMost(pid, command->time_limit);
  }
  // Delivered as the handler returns, to the action from before.
  sigaction(signal_number, &action_before_interrupt_command, nullptr);
  raise(signal_number);
  errno = saved_errno;
}

}  // namespace

void RunAtInterrupt(std::optional<CommandLine> command) {
  // Each command stays until the program ends: a handler running on another
  // thread may still read one that is no longer set. A few, one a timing.
  static std::vector<std::unique_ptr<InterruptCommand>> kept;
  static bool handler_set = false;
  interrupt_command.store(nullptr);
  if (!command) {
    if (handler_set) sigaction(SIGINT, &action_before_interrupt_command, nullptr);
    handler_set = false;
    return;
  }
  auto ready = std::make_unique<InterruptCommand>();
  ready->line = std::move(command->line);
  ready->environment = ChildEnvironment(command->environment);
  for (std::string& entry : ready->environment) ready->envp.push_back(entry.data());
  ready->envp.push_back(nullptr);
  ready->time_limit = command->time_limit;
  kept.push_back(std::move(ready));
  interrupt_command.store(kept.back().get());
  if (handler_set) return;
  struct sigaction action {};
  action.sa_handler = RunCommandAtInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &action_before_interrupt_command);
  handler_set = true;
}

// Any folder a POSIX shell can be started in is one it can run commands in.
bool CommandsCanRunHere() { return true; }

CommandStatus RunCommandLine(const std::string& line) {
  const std::vector<std::string> environment = ChildEnvironment({});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const ChildProcess child = StartInterpreter(line, environment, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (child.not_started) return {kShellCommandNotFound, false, child.not_started};
  return WaitForExit(child.pid, line);
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  std::vector<CommandStatus> statuses = RunCapturedCommands(commands, sink);
  posix::DropTypedInput();
  return statuses;
}

std::vector<CommandStatus> RunCapturedCommands(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  std::vector<RunningCommand> running;
  std::vector<OpenPipe> pipes;
  for (std::size_t index = 0; index < commands.size(); ++index) {
    running.push_back(StartWithPipes(commands[index], index, pipes));
  }
  ReadUntilEnded(running, pipes, sink);
  std::vector<CommandStatus> statuses;
  statuses.reserve(running.size());
  for (std::size_t index = 0; index < running.size(); ++index) {
    const ChildProcess& child = running[index].child;
    statuses.push_back(child.not_started ? CommandStatus{kShellCommandNotFound, false, child.not_started}
                                         : WaitForExit(child.pid, commands[index].line));
    statuses.back().timed_out = running[index].timed_out;
  }
  return statuses;
}
}  // namespace platform

namespace platform {

// sh looks for a command on the PATH only, and nothing here comes from
// inside an archive.
CommandSearch DescribeCommandSearch() { return {false, false}; }

}  // namespace platform
