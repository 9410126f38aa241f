// Windows side of the platform layer, QuickEdit: off while a command runs.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "quick_edit_win32.h"

#include <utility>

#include "interrupt_win32.h"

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

// Taken while the input mode changes: the handler at the end of the program
// and the thread that runs commands change it one after the other.
SRWLOCK mode_lock = SRWLOCK_INIT;
// Under mode_lock. The user's input mode while QuickEdit is off for a
// command, else kNoSavedMode; once the program is ending, QuickEdit goes
// off no more.
DWORD saved_input_mode = kNoSavedMode;
bool ending = false;

// Under mode_lock.
void RestoreSavedInputMode() {
  const DWORD mode = std::exchange(saved_input_mode, kNoSavedMode);
  // With ENABLE_EXTENDED_FLAGS the console takes the QuickEdit bit as given.
  if (mode != kNoSavedMode) SetConsoleMode(ConsoleInput(), mode | ENABLE_EXTENDED_FLAGS);
}

class ModeLocked {
 public:
  ModeLocked() { AcquireSRWLockExclusive(&mode_lock); }
  ~ModeLocked() { ReleaseSRWLockExclusive(&mode_lock); }
  ModeLocked(const ModeLocked&) = delete;
  ModeLocked& operator=(const ModeLocked&) = delete;
};

}  // namespace

void RestoreQuickEditAtEnd() {
  const ModeLocked locked;
  ending = true;
  RestoreSavedInputMode();
}

QuickEditOff::QuickEditOff() {
  HandleConsoleEnd();
  const HANDLE input = ConsoleInput();
  const ModeLocked locked;
  DWORD mode = 0;
  if (ending || !GetConsoleMode(input, &mode)) return;
  saved_input_mode = mode;
  SetConsoleMode(input, (mode | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE));
}

QuickEditOff::~QuickEditOff() {
  const ModeLocked locked;
  RestoreSavedInputMode();
}

}  // namespace platform::win32
