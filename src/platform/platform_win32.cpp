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

// The system's own cmd.exe, never one that lies in the working directory.
std::wstring CommandInterpreterPath() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length) + L"\\cmd.exe";
}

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

void WriteLine(std::string_view text) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(out)) {
    // Only the UTF-16 API shows CJK text right whatever the code page.
    WriteToConsole(out, Widen(text) + L'\n');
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

CommandStatus RunCommandLine(const std::string& line) {
  const std::wstring interpreter = CommandInterpreterPath();
  // With /s, cmd runs exactly what stands between the outer quotes.
  std::wstring command_line = L"cmd.exe /s /c \"" + Widen(line) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Same console and process group: Ctrl+C reaches cmd, its command and this
  // program alike, and ends them all.
  if (!CreateProcessW(
          interpreter.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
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
