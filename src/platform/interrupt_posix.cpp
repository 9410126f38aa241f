// POSIX side of the platform layer, at Ctrl+C: the one SIGINT handler, which
// runs a command before the program ends and leaves the console's words.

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

#include "interrupt_posix.h"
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
// The SIGINT action from before the handler was set: Ctrl+C goes on to it
// once the handler has done its part.
struct sigaction action_before_handler {};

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

void RunInterruptCommand() {
  const InterruptCommand* command = interrupt_command.exchange(nullptr);
  if (command == nullptr) return;
  const char* argv[] = {"sh", "-c", command->line.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    execve("/bin/sh", const_cast<char**>(argv), command->envp.data());
    _exit(posix::kShellCommandNotFound);
  }
  if (pid > 0) WaitAtMost(pid, command->time_limit);
}

// The command first: the words say what it did.
void EndAtInterrupt(int signal_number) {
  const int saved_errno = errno;
  RunInterruptCommand();
  posix::LeaveWordsAtInterrupt();
  // Delivered as the handler returns, to the action from before.
  sigaction(signal_number, &action_before_handler, nullptr);
  raise(signal_number);
  errno = saved_errno;
}

}  // namespace

namespace posix {

void HandleInterrupt() {
  static const bool kHandled = [] {
    struct sigaction action {};
    action.sa_handler = EndAtInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &action_before_handler);
    if ((action_before_handler.sa_flags & SA_SIGINFO) != 0 || action_before_handler.sa_handler != SIG_IGN) return true;
    sigaction(SIGINT, &action_before_handler, nullptr);
    return false;
  }();
  static_cast<void>(kHandled);
}

}  // namespace posix

void RunAtInterrupt(std::optional<CommandLine> command) {
  // Each command stays until the program ends: a handler running on another
  // thread may still read one that is no longer set. A few, one a timing.
  static std::vector<std::unique_ptr<InterruptCommand>> kept;
  interrupt_command.store(nullptr);
  if (!command) return;
  posix::HandleInterrupt();
  auto ready = std::make_unique<InterruptCommand>();
  ready->line = std::move(command->line);
  ready->environment = posix::ChildEnvironment(command->environment);
  for (std::string& entry : ready->environment) ready->envp.push_back(entry.data());
  ready->envp.push_back(nullptr);
  ready->time_limit = command->time_limit;
  kept.push_back(std::move(ready));
  interrupt_command.store(kept.back().get());
}

}  // namespace platform
