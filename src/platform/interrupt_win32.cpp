// Windows side of the platform layer, at Ctrl+C, Ctrl+Break or the window
// closed: a command run before the program ends, and no other started
// while it ends.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interrupt_win32.h"
#include "platform.h"
#include "process_win32.h"

namespace platform {
namespace {

// The command RunAtInterrupt set, with its environment block made.
struct InterruptCommand {
  std::string line;
  std::wstring environment;
  std::chrono::milliseconds time_limit;
};

std::atomic<const InterruptCommand*> interrupt_command{nullptr};
// Set once Ctrl+C is ending the program. Its handler runs on a thread of its
// own while the program goes on: a command started meanwhile (the next app
// opened) would undo what the handler's command did.
std::atomic<bool> ending{false};

// Called on a thread of its own when Ctrl+C, Ctrl+Break or closing the window
// is about to end the program; the system waits for it (for closing the
// window, some seconds at most).
BOOL WINAPI RunCommandAtEnd(DWORD /*event*/) {
  ending = true;
  if (const InterruptCommand* command = interrupt_command.exchange(nullptr)) {
    const win32::StandardHandles handles = win32::OwnStandardHandles();
    std::wstring environment = command->environment;
    const win32::ChildProcess child = win32::StartInterpreter(command->line, handles, &environment);
    handles.Close();
    if (child.process != nullptr) {
      WaitForSingleObject(child.process, static_cast<DWORD>(command->time_limit.count()));
      CloseHandle(child.process);
    }
  }
  return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

namespace win32 {

void WaitIfEnding() {
  if (ending) Sleep(INFINITE);
}

}  // namespace win32

void RunAtInterrupt(std::optional<CommandLine> command) {
  // Each command stays until the program ends: the handler's thread may
  // still read one that is no longer set. A few, one a timing.
  static std::vector<std::unique_ptr<InterruptCommand>> kept;
  interrupt_command.store(nullptr);
  if (!command) return;
  static const bool kHandlerSet = SetConsoleCtrlHandler(RunCommandAtEnd, TRUE) != 0;
  static_cast<void>(kHandlerSet);
  kept.push_back(std::make_unique<InterruptCommand>(
      InterruptCommand{std::move(command->line), win32::EnvironmentBlock(command->environment), command->time_limit}));
  interrupt_command.store(kept.back().get());
}

}  // namespace platform
