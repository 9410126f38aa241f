// POSIX side of the platform layer, at Ctrl+C: a command run before the
// program ends, from the signal handler itself.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "process_posix.h"

namespace platform {
namespace {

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
      _exit(posix::kShellCommandNotFound);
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
  ready->environment = posix::ChildEnvironment(command->environment);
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

}  // namespace platform
