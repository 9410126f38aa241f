// Windows side of the platform layer, at Ctrl+C, Ctrl+Break or the window
// closed: a command run before the program ends, what the program leaves on
// the console, no other command started while it ends, and a window of the
// program's own kept open until a key is pressed.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console_win32.h"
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
// Set once one of the events is ending the program.
std::atomic<bool> ending{false};

// Whether the program has its console to itself, as when it is started by a
// double click: the window then closes with it. Known before the program
// starts a command, which shares the console while it runs.
bool ConsoleOfItsOwn() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}
const bool kConsoleOfItsOwn = ConsoleOfItsOwn();

constexpr std::wstring_view kPressAKeyToClose = L"按任意键关闭窗口.\r\n";

void RunInterruptCommand() {
  const InterruptCommand* command = interrupt_command.exchange(nullptr);
  if (command == nullptr) return;
  const win32::StandardHandles handles = win32::OwnStandardHandles();
  std::wstring environment = command->environment;
  const win32::ChildProcess child = win32::StartInterpreter(command->line, handles, &environment);
  handles.Close();
  if (child.process != nullptr) {
    WaitForSingleObject(child.process, static_cast<DWORD>(command->time_limit.count()));
    CloseHandle(child.process);
  }
}

bool IsModifierKey(WORD key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

// Keys typed before the words showed close nothing. Ctrl+C is read as a key
// like any other: as an event, it would wait for this handler to end.
void WaitForAKey() {
  const HANDLE in = CreateFileW(
      L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || !win32::IsConsole(out) || !GetConsoleMode(in, &mode)) return;
  // The window closes with the program: this mode goes with it.
  SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
  win32::WriteToConsole(out, kPressAKeyToClose);
  FlushConsoleInputBuffer(in);
  INPUT_RECORD record{};
  DWORD got = 0;
  while (ReadConsoleInputW(in, &record, 1, &got) && got == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

// Called on a thread of its own when Ctrl+C, Ctrl+Break or closing the window
// is about to end the program; the system waits for it (for closing the
// window, some seconds at most).
BOOL WINAPI EndAtConsoleEvent(DWORD event) {
  if (ending.exchange(true)) return FALSE;
  win32::ClearTaskbarAtEnd();
  RunInterruptCommand();
  const bool words_left = win32::LeaveWordsAtEnd();
  win32::RestoreEchoAtEnd();
  win32::RestoreQuickEditAtEnd();
  // The window closes with the program: the words would go with it.
  if (words_left && kConsoleOfItsOwn && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) WaitForAKey();
  return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

namespace win32 {

void HandleConsoleEnd() {
  static const bool kHandlerSet = SetConsoleCtrlHandler(EndAtConsoleEvent, TRUE) != 0;
  static_cast<void>(kHandlerSet);
}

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
  win32::HandleConsoleEnd();
  kept.push_back(std::make_unique<InterruptCommand>(
      InterruptCommand{std::move(command->line), win32::EnvironmentBlock(command->environment), command->time_limit}));
  interrupt_command.store(kept.back().get());
}

}  // namespace platform
