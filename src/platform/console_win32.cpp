// Windows side of the platform layer, the console: text through its UTF-16
// API, what commands write passed on as that text (output_decoder_win32.cpp
// decodes it), console input, and the system's own words (its messages, its
// environment).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "commands_win32.h"
#include "console_win32.h"
#include "file_error.h"
#include "interrupt_win32.h"
#include "next_line.h"
#include "platform.h"
#include "platform_win32.h"
#include "utf8.h"

namespace platform {
namespace win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
      return;  // the console is gone; input will end too
    text.remove_prefix(written);
  }
}

}  // namespace win32

using win32::IsConsole;
using win32::Narrow;
using win32::Widen;
using win32::WriteToConsole;

namespace {

// Typed at the start of a console line, Ctrl+Z ends the input, as it does
// for every console program on Windows.
constexpr wchar_t kEndOfInputKey = L'\x1A';

// --- Output ----------------------------------------------------------------

void WriteToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

// Redirected output is a Windows text file: every line ends in "\r\n".
std::string WindowsLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return lines;
}

// --- Input -----------------------------------------------------------------

bool ReadMoreFromConsole(HANDLE console, std::wstring& pending) {
  wchar_t chunk[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(console, chunk, static_cast<DWORD>(std::size(chunk)), &got, nullptr)) return false;
    // Nothing read means Ctrl+C broke the read off. Its handler is ending
    // the program; if Ctrl+C is ignored, the line was dropped: read anew.
    if (got == 0) continue;
    pending.append(chunk, got);
    return true;
  }
}

// Read from the console, not yet handed out as a line.
std::wstring& PendingConsoleInput() {
  static std::wstring pending;
  return pending;
}

std::optional<std::string> ReadConsoleLine(HANDLE console) {
  const std::optional<std::wstring> line =
      NextLine(PendingConsoleInput(), [console](std::wstring& more) { return ReadMoreFromConsole(console, more); });
  if (!line || (!line->empty() && line->front() == kEndOfInputKey)) return std::nullopt;
  return Narrow(*line);
}

bool ReadMoreFromFile(HANDLE file, std::string& pending) {
  char chunk[65536];
  DWORD got = 0;
  // A pipe whose writer has gone reports an error rather than zero bytes.
  if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr) || got == 0) return false;
  pending.append(chunk, got);
  return true;
}

std::optional<std::string> ReadFileLine(HANDLE file) {
  static std::string pending;
  return NextLine(pending, [file](std::string& more) { return ReadMoreFromFile(file, more); });
}

// The system's reason for a failure, as one line of text in the system's
// language.
std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr,
                     error,
                     0,
                     reinterpret_cast<wchar_t*>(&text),
                     0,
                     nullptr);
  std::wstring reason(text, length);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ')) {
    reason.pop_back();
  }
  if (reason.empty()) return "Windows error " + std::to_string(error);
  return Narrow(reason);
}

win32::OutputDecoder& DecoderFor(Stream stream) {
  static win32::OutputDecoder decoders[2];
  return decoders[stream == Stream::kOutput ? 0 : 1];
}

}  // namespace

namespace win32 {

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

// A character a command's output ended inside of is still shown, before
// anything else is written.
void WriteHeldOutput() {
  for (const Stream stream : {Stream::kOutput, Stream::kErrors}) {
    const HANDLE out = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    const std::wstring held = DecoderFor(stream).Finish(GetConsoleOutputCP());
    if (!held.empty() && IsConsole(out)) WriteToConsole(out, held);
  }
}

// Keys pressed while adb ran (an impatient Enter, a "2") were meant for no
// prompt that was on the screen: dropped as the command ends, before its
// result is shown, so a line typed once it is on the screen still counts.
void DropTypedInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsConsole(input)) return;
  FlushConsoleInputBuffer(input);
  PendingConsoleInput().clear();
}

}  // namespace win32

using win32::WriteHeldOutput;

void WriteLine(std::string_view text) {
  win32::WaitIfEnding();
  WriteHeldOutput();
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(out)) {
    // Only the UTF-16 API shows CJK text right whatever the code page.
    // "\r\n" after every line of the text: a bare "\n" relies on an output
    // mode a command may have changed.
    WriteToConsole(out, Widen(WindowsLines(text) + "\r\n"));
  } else {
    WriteToFile(out, WindowsLines(text) + "\r\n");
  }
}

namespace {

// Whether the console's input holds the Enter that ends a line (or the
// Ctrl+Z that ends the input), without taking anything from it.
bool LineEndTyped(HANDLE console) {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(console, &count)) return true;  // the read says what went wrong
  if (count == 0) return false;
  std::vector<INPUT_RECORD> events(count);
  DWORD got = 0;
  if (!PeekConsoleInputW(console, events.data(), count, &got)) return true;
  return std::any_of(events.begin(), events.begin() + got, [](const INPUT_RECORD& event) {
    return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
           (event.Event.KeyEvent.uChar.UnicodeChar == L'\r' ||
            event.Event.KeyEvent.uChar.UnicodeChar == kEndOfInputKey);
  });
}

}  // namespace

// The console shows the keys of a line only while it is read: they appear
// once Enter is pressed.
bool WaitForLine(std::chrono::milliseconds within) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsConsole(in)) return true;
  if (PendingConsoleInput().find(L'\n') != std::wstring::npos) return true;
  constexpr std::chrono::milliseconds kLook{50};
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    if (LineEndTyped(in)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    // Any key, even one let go, would wake a wait on the console at once:
    // look again after a while instead.
    Sleep(static_cast<DWORD>(kLook.count()));
  }
}

std::optional<std::string> ReadLine() {
  win32::WaitIfEnding();
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Byte reads from a console in code page 65001 lose non-ASCII input.
  return IsConsole(in) ? ReadConsoleLine(in) : ReadFileLine(in);
}

namespace {

constexpr DWORD kEchoNotTaken = ~DWORD{0};

// Taken while the echo goes off or comes back: the handler at the end of
// the program and the thread that reads the secret change it one after the
// other. Under it: the console's input mode while a secret is read with its
// echo off, for the handler to put back (the console outlives the program),
// and whether the program is ending, after which the echo goes off no more.
SRWLOCK echo_lock = SRWLOCK_INIT;
DWORD mode_before_secret = kEchoNotTaken;
bool echo_ending = false;

class EchoLocked {
 public:
  EchoLocked() { AcquireSRWLockExclusive(&echo_lock); }
  ~EchoLocked() { ReleaseSRWLockExclusive(&echo_lock); }
  EchoLocked(const EchoLocked&) = delete;
  EchoLocked& operator=(const EchoLocked&) = delete;
};

// Under echo_lock.
void RestoreEcho() {
  const DWORD mode = std::exchange(mode_before_secret, kEchoNotTaken);
  if (mode != kEchoNotTaken) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode);
}

// The console's echo off, with its mode from before kept; false where there
// is no echo to take away.
bool TakeEchoAway(HANDLE in) {
  win32::HandleConsoleEnd();
  const EchoLocked locked;
  DWORD mode = 0;
  if (echo_ending || !GetConsoleMode(in, &mode) || (mode & ENABLE_ECHO_INPUT) == 0) return false;
  mode_before_secret = mode;
  SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  return true;
}

}  // namespace

namespace win32 {

void RestoreEchoAtEnd() {
  const EchoLocked locked;
  echo_ending = true;
  RestoreEcho();
}

}  // namespace win32

std::optional<std::string> ReadSecretLine(std::string_view question) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsConsole(in)) {
    WriteLine(question);
    return ReadLine();
  }
  const bool echo_taken = TakeEchoAway(in);
  WriteLine(question);
  std::optional<std::string> line = ReadLine();
  if (echo_taken) {
    const EchoLocked locked;
    RestoreEcho();
  }
  return line;
}

void SetTitle(std::string_view title) { RunCommandLine("title " + std::string(title)); }

void ClearScreen() { RunCommandLine("cls"); }

void WriteBytes(Stream stream, std::string_view bytes) {
  win32::WaitIfEnding();
  const HANDLE out = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!IsConsole(out)) return WriteToFile(out, bytes);
  WriteToConsole(out, DecoderFor(stream).Decode(bytes, GetConsoleOutputCP()));
}

// msvcrt's own texts (strerror) are English whatever the system's language;
// the Windows error behind errno, which it keeps in _doserrno, has the
// system's own text.
std::string FileErrorText(int error_number) {
  const unsigned long system_error = _doserrno;
  return system_error != 0 ? SystemErrorText(system_error) : std::strerror(error_number);
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  // The UTF-16 block holds the value as the user set it, whatever the code page.
  const std::wstring wide_name = Widen(name);
  std::wstring value(GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0), L'\0');
  if (value.empty()) return std::nullopt;
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::nullopt;
  value.resize(length);
  return Narrow(value);
}

}  // namespace platform
