// Windows side of the platform layer, progress while a compile runs: the
// window's title, the taskbar where the terminal takes it, and what Ctrl+C
// leaves on the console meanwhile.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <string>

#include "console_win32.h"
#include "interrupt_win32.h"
#include "platform.h"

namespace platform {

using win32::IsConsole;
using win32::Widen;
using win32::WriteToConsole;

namespace {

constexpr std::wstring_view kTaskbarCleared = L"\x1b]9;4;0\x07";

// Whether taskbar progress is on show, for the Ctrl+C handler to take away.
std::atomic<bool> taskbar_shown{false};

// Writes an escape sequence to the console, with the console reading escape
// sequences for that write only: a console that cannot refuses, and then
// the sequence is not written, as it would be printed.
void WriteSequence(std::wstring_view sequence) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return;
  if (!SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return;
  WriteToConsole(out, sequence);
  SetConsoleMode(out, mode);
}

// Windows Terminal names its session; ConEmu, where the sequence comes from,
// announces that it takes it. The classic console does neither.
bool TerminalTakesTaskbarProgress() {
  return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) &&
         (EnvironmentVariable("WT_SESSION") || EnvironmentVariable("ConEmuANSI") == "ON");
}

// What LeaveAtInterrupt asked for; read by the handler only while
// `interrupt_words_set` is.
struct InterruptWords {
  std::wstring title;
  std::wstring last_line;
};
InterruptWords& WordsAtInterrupt() {
  static InterruptWords words;
  return words;
}
std::atomic<bool> interrupt_words_set{false};

}  // namespace

namespace win32 {

void ClearTaskbarAtEnd() {
  if (taskbar_shown.exchange(false)) WriteSequence(kTaskbarCleared);
}

bool LeaveWordsAtEnd() {
  if (!interrupt_words_set.exchange(false)) return false;
  const InterruptWords& words = WordsAtInterrupt();
  SetConsoleTitleW(words.title.c_str());
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(out)) WriteToConsole(out, words.last_line);
  return true;
}

}  // namespace win32

void ShowTitle(std::string_view title) {
  win32::WaitIfEnding();
  SetConsoleTitleW(Widen(title).c_str());
}

void LeaveAtInterrupt(std::string_view title, std::string_view last_line) {
  win32::HandleConsoleEnd();
  interrupt_words_set = false;
  // The output may have stopped inside a line.
  WordsAtInterrupt() = {Widen(title), Widen("\r\n" + std::string(last_line) + "\r\n")};
  interrupt_words_set = true;
}

void ForgetInterruptWords() { interrupt_words_set = false; }

void ShowTaskbarProgress(std::optional<int> percent) {
  if (!TerminalTakesTaskbarProgress()) return;
  win32::HandleConsoleEnd();
  win32::WaitIfEnding();
  taskbar_shown = true;
  // State 1 with the share, or 3: busy, no known end.
  WriteSequence(percent ? L"\x1b]9;4;1;" + std::to_wstring(*percent) + L"\x07" : std::wstring(L"\x1b]9;4;3;0\x07"));
}

void ClearTaskbarProgress() {
  if (taskbar_shown.exchange(false)) WriteSequence(kTaskbarCleared);
}

}  // namespace platform
