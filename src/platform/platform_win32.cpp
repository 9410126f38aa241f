// Windows side of the platform layer: the console through its UTF-16 API,
// cmd.exe as the command interpreter, MCI (winmm) for the completion sound.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <iterator>
#include <mutex>

#include "next_line.h"
#include "platform.h"
#include "platform_win32.h"

namespace platform {
namespace {

// cmd.exe's exit status when it finds no such command.
constexpr int kCmdCommandNotFound = 9009;

// Typed at the start of a console line, Ctrl+Z ends the input, as it does
// for every console program on Windows.
constexpr wchar_t kEndOfInputKey = L'\x1A';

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

// --- Output ----------------------------------------------------------------

void WriteToConsole(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
      return;  // the console is gone; input will end too
    text.remove_prefix(written);
  }
}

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

std::optional<std::string> ReadConsoleLine(HANDLE console) {
  static std::wstring pending;
  const std::optional<std::wstring> line =
      NextLine(pending, [console](std::wstring& more) { return ReadMoreFromConsole(console, more); });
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

// --- Command interpreter ---------------------------------------------------

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

// The system's own cmd.exe, never one that lies in the working directory.
std::wstring CommandInterpreterPath() { return SystemFolder() + L"\\cmd.exe"; }

bool WorkingFolderIsUnc() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(length < folder.size() ? length : 0);
  return win32::IsUncPath(folder);
}

// The folder to start cmd.exe in; empty: the working directory. In a network
// folder cmd.exe warns on the screen and runs in the Windows folder instead;
// started outside it, it runs without the warning (only "cls" and "title" run
// there: see CommandsCanRunHere).
std::wstring InterpreterFolder() { return WorkingFolderIsUnc() ? SystemFolder() : std::wstring(); }

// --- QuickEdit ---------------------------------------------------------------
// In QuickEdit mode one stray click into the console window starts a
// selection, and every write to the console blocks until it ends: adb stops
// reading from the phone and the compile stalls there. So QuickEdit is off
// while a command runs, and the user's own input mode comes back afterwards,
// also when Ctrl+C or closing the window ends the program meanwhile.

constexpr DWORD kNoSavedMode = ~DWORD{0};

// The user's input mode while QuickEdit is off for a command, else kNoSavedMode.
std::atomic<DWORD> saved_input_mode{kNoSavedMode};

void RestoreSavedInputMode() {
  const DWORD mode = saved_input_mode.exchange(kNoSavedMode);
  // With ENABLE_EXTENDED_FLAGS the console takes the QuickEdit bit as given.
  if (mode != kNoSavedMode) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode | ENABLE_EXTENDED_FLAGS);
}

// Called on a thread of its own when Ctrl+C, Ctrl+Break or closing the window
// is about to end the program.
BOOL WINAPI RestoreInputModeAtEnd(DWORD /*event*/) {
  RestoreSavedInputMode();
  return FALSE;  // the next handler, in the end the system's, ends the program
}

// QuickEdit off for its lifetime, when input is a console.
class QuickEditOff {
 public:
  QuickEditOff() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) return;
    static const bool kHandlerSet = SetConsoleCtrlHandler(RestoreInputModeAtEnd, TRUE) != 0;
    static_cast<void>(kHandlerSet);
    saved_input_mode = mode;
    SetConsoleMode(input, (mode | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE));
  }
  ~QuickEditOff() { RestoreSavedInputMode(); }
  QuickEditOff(const QuickEditOff&) = delete;
  QuickEditOff& operator=(const QuickEditOff&) = delete;
};

// --- Sound -----------------------------------------------------------------

MCIERROR SendMci(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, nullptr); }

// MCI aliases are process-wide; two sounds may play at once.
std::wstring NewSoundAlias() {
  static std::atomic<unsigned> sounds_opened{0};
  return L"snd_" + std::to_wstring(++sounds_opened);
}

std::wstring FullPath(const std::string& path) {
  const std::wstring relative = Widen(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return relative;
  full.resize(length);
  return full;
}

// Opening builds a sound's playback graph on Wine's DirectSound, closing
// tears it down; done by two threads at once, that has crashed. So sounds open
// and close one at a time, and still play together.
std::mutex& GraphChanges() {
  static std::mutex graph_changes;
  return graph_changes;
}

bool OpenSound(const std::string& path, const std::wstring& alias) {
  const std::lock_guard<std::mutex> lock(GraphChanges());
  return SendMci(L"open \"" + FullPath(path) + L"\" type mpegvideo alias " + alias) == 0;
}

void CloseSound(const std::wstring& alias) {
  const std::lock_guard<std::mutex> lock(GraphChanges());
  SendMci(L"close " + alias);
}

}  // namespace

namespace win32 {

std::wstring InterpreterCommandLine(std::string_view line) { return L"cmd.exe /d /s /c \"" + Widen(line) + L"\""; }

bool IsUncPath(std::wstring_view folder) {
  if (!folder.starts_with(L"\\\\")) return false;
  // \\?\ and \\.\ lead to local paths as well (\\?\C:\...), \\?\UNC\ to a share.
  if (folder.starts_with(L"\\\\?\\") || folder.starts_with(L"\\\\.\\")) {
    const std::wstring_view rest = folder.substr(4);
    return rest.size() >= 4 && _wcsnicmp(rest.data(), L"UNC\\", 4) == 0;
  }
  return true;
}

}  // namespace win32

void WriteLine(std::string_view text) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(out)) {
    // Only the UTF-16 API shows CJK text right whatever the code page.
    // "\r\n": a bare "\n" relies on an output mode a command may have changed.
    WriteToConsole(out, Widen(text) + L"\r\n");
  } else {
    WriteToFile(out, WindowsLines(text) + "\r\n");
  }
}

std::optional<std::string> ReadLine() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Byte reads from a console in code page 65001 lose non-ASCII input.
  return IsConsole(in) ? ReadConsoleLine(in) : ReadFileLine(in);
}

void SetTitle(std::string_view title) { RunCommandLine("title " + std::string(title)); }

void ClearScreen() { RunCommandLine("cls"); }

bool CommandsCanRunHere() { return !WorkingFolderIsUnc(); }

CommandStatus RunCommandLine(const std::string& line) {
  const std::wstring interpreter = CommandInterpreterPath();
  std::wstring command_line = win32::InterpreterCommandLine(line);
  const std::wstring folder = InterpreterFolder();
  const wchar_t* start_in = folder.empty() ? nullptr : folder.c_str();
  const QuickEditOff quick_edit_off;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Same console and process group: Ctrl+C reaches cmd, its command and this
  // program alike, and ends them all.
  if (!CreateProcessW(
          interpreter.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, start_in, &startup, &child))
    return {kCmdCommandNotFound, true};  // without cmd.exe no command is found
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(child.hProcess, &exit_code);
  CloseHandle(child.hProcess);
  const int status = static_cast<int>(exit_code);
  return {status, status == kCmdCommandNotFound};
}

bool PlaySoundFile(const std::string& path, const SoundOutput& output) {
  // MCI plays on the system's output only; it has no driver that writes a file.
  if (!output.driver.empty() || !output.device.empty()) return false;
  const std::wstring alias = NewSoundAlias();
  if (!OpenSound(path, alias)) return false;
  const bool played = SendMci(L"play " + alias + L" wait") == 0;
  CloseSound(alias);
  return played;
}

}  // namespace platform
