// Windows side of the platform layer, QuickEdit: off while a command runs.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "quick_edit_win32.h"

#include <atomic>

namespace platform::win32 {
namespace {

constexpr DWORD kNoSavedMode = ~DWORD{0};

// The console's input, also when standard input is redirected from a file:
// a click into the window selects text all the same. Opened once, never
// closed (the Ctrl+C handler may still use it while the program ends).
HANDLE ConsoleInput() {
  static const HANDLE console = CreateFileW(
      L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return console;
}

// The user's input mode while QuickEdit is off for a command, else kNoSavedMode.
std::atomic<DWORD> saved_input_mode{kNoSavedMode};

void RestoreSavedInputMode() {
  const DWORD mode = saved_input_mode.exchange(kNoSavedMode);
  // With ENABLE_EXTENDED_FLAGS the console takes the QuickEdit bit as given.
  if (mode != kNoSavedMode) SetConsoleMode(ConsoleInput(), mode | ENABLE_EXTENDED_FLAGS);
}

// Called on a thread of its own when Ctrl+C, Ctrl+Break or closing the window
// is about to end the program.
BOOL WINAPI RestoreInputModeAtEnd(DWORD /*event*/) {
  RestoreSavedInputMode();
  return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

QuickEditOff::QuickEditOff() {
  const HANDLE input = ConsoleInput();
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  static const bool kHandlerSet = SetConsoleCtrlHandler(RestoreInputModeAtEnd, TRUE) != 0;
  static_cast<void>(kHandlerSet);
  saved_input_mode = mode;
  SetConsoleMode(input, (mode | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE));
}

QuickEditOff::~QuickEditOff() { RestoreSavedInputMode(); }

}  // namespace platform::win32
