// Windows side of the platform layer: the console through its UTF-16 API,
// cmd.exe as the command interpreter, MCI (winmm) for the completion sound.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "next_line.h"
#include "platform.h"
#include "platform_win32.h"
#include "utf8.h"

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

// The system's reason for the last failure, as one line of text.
std::string LastErrorText() {
  const DWORD error = GetLastError();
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

bool SameVariable(std::wstring_view entry, const std::wstring& name) {
  return entry.size() > name.size() && entry[name.size()] == L'=' &&
         CompareStringOrdinal(
             entry.data(), static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()), TRUE) ==
             CSTR_EQUAL;
}

// The program's environment with `extra` set, as CreateProcessW takes it:
// NAME=VALUE entries, each ended by a NUL, and one more NUL at the end.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::wstring, std::wstring>> wide;
  wide.reserve(extra.size());
  for (const auto& [name, value] : extra) wide.emplace_back(Widen(name), Widen(value));
  std::wstring block;
  wchar_t* const own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    const bool replaced = std::any_of(
        wide.begin(), wide.end(), [text](const auto& variable) { return SameVariable(text, variable.first); });
    if (!replaced) block.append(text).push_back(L'\0');
  }
  if (own != nullptr) FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : wide) block.append(name).append(L"=").append(value).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// A copy of a handle that a child can inherit; closed by the caller.
HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

struct ChildProcess {
  HANDLE process = nullptr;
  std::optional<std::string> not_started;
};

// Starts cmd.exe with the line. Same console and process group: Ctrl+C
// reaches cmd, its command and this program alike, and ends them all.
ChildProcess StartInterpreter(const std::string& line, STARTUPINFOW& startup, std::wstring* environment) {
  const std::wstring interpreter = CommandInterpreterPath();
  std::wstring command_line = win32::InterpreterCommandLine(line);
  const std::wstring folder = InterpreterFolder();
  PROCESS_INFORMATION child{};
  const DWORD flags = environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0;
  if (!CreateProcessW(interpreter.c_str(),
                      command_line.data(),
                      nullptr,
                      nullptr,
                      TRUE,
                      flags,
                      environment != nullptr ? environment->data() : nullptr,
                      folder.empty() ? nullptr : folder.c_str(),
                      &startup,
                      &child))
    return {nullptr, LastErrorText()};
  CloseHandle(child.hThread);
  return {child.hProcess, std::nullopt};
}

CommandStatus WaitForExit(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process, &exit_code);
  CloseHandle(process);
  const int status = static_cast<int>(exit_code);
  return {status, status == kCmdCommandNotFound, std::nullopt};
}

// One end of a pipe that a child writes its output or errors to, read with
// overlapped I/O through the completion port.
struct PipeReader {
  OVERLAPPED overlapped{};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::size_t index = 0;
  Stream stream = Stream::kOutput;
  char buffer[65536];
};

// A new pipe: the reading end overlapped, for this program; the writing end
// inheritable, for the child, and returned. Null when it cannot be made.
HANDLE NewPipe(PipeReader& reader) {
  static std::atomic<unsigned> pipes_made{0};
  const std::wstring name =
      L"\\\\.\\pipe\\kestrova-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++pipes_made);
  reader.pipe = CreateNamedPipeW(name.c_str(),
                                 PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_WAIT,
                                 1,
                                 0,
                                 sizeof reader.buffer,
                                 0,
                                 nullptr);
  if (reader.pipe == INVALID_HANDLE_VALUE) return nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (writer == INVALID_HANDLE_VALUE) return nullptr;
  // The child end is open, so the pipe is connected already.
  OVERLAPPED connect{};
  if (!ConnectNamedPipe(reader.pipe, &connect) && GetLastError() != ERROR_PIPE_CONNECTED) {
    CloseHandle(writer);
    return nullptr;
  }
  return writer;
}

// Starts one command with its stdout and stderr on new pipes, read through
// `port`. Standard input stays the program's own console.
ChildProcess StartWithPipes(const CommandLine& command, std::size_t index, HANDLE port,
                            std::vector<std::unique_ptr<PipeReader>>& readers) {
  auto output = std::make_unique<PipeReader>();
  auto errors = std::make_unique<PipeReader>();
  ChildProcess child;
  const HANDLE output_writer = NewPipe(*output);
  const HANDLE errors_writer = output_writer != nullptr ? NewPipe(*errors) : nullptr;
  if (errors_writer == nullptr) child.not_started = LastErrorText();
  const HANDLE input = InheritableCopy(GetStdHandle(STD_INPUT_HANDLE));
  if (!child.not_started) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output_writer;
    startup.hStdError = errors_writer;
    std::wstring environment = EnvironmentBlock(command.environment);
    child = StartInterpreter(command.line, startup, command.environment.empty() ? nullptr : &environment);
  }
  // Only the child holds the writing ends now: when it ends, the pipes end.
  for (const HANDLE handle : {input, output_writer, errors_writer}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  for (auto* reader : {&output, &errors}) {
    (*reader)->index = index;
    (*reader)->stream = reader == &output ? Stream::kOutput : Stream::kErrors;
    if (child.not_started || CreateIoCompletionPort((*reader)->pipe, port, 0, 0) == nullptr) {
      if ((*reader)->pipe != INVALID_HANDLE_VALUE) CloseHandle((*reader)->pipe);
      continue;
    }
    readers.push_back(std::move(*reader));
  }
  return child;
}

// Asks for the next chunk; false when the pipe has ended.
bool StartRead(PipeReader& reader) {
  reader.overlapped = OVERLAPPED{};
  if (ReadFile(reader.pipe, reader.buffer, sizeof reader.buffer, nullptr, &reader.overlapped)) return true;
  return GetLastError() == ERROR_IO_PENDING;
}

// Hands each chunk to `sink` as its completion arrives, until every pipe has
// ended (its writers have all exited).
void ReadUntilClosed(HANDLE port, std::vector<std::unique_ptr<PipeReader>>& readers, const OutputSink& sink) {
  std::size_t open = 0;
  for (auto& reader : readers) {
    if (StartRead(*reader)) {
      ++open;
    } else {
      CloseHandle(reader->pipe);
    }
  }
  while (open > 0) {
    DWORD got = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* done = nullptr;
    const bool read = GetQueuedCompletionStatus(port, &got, &key, &done, INFINITE);
    if (done == nullptr) break;  // the port itself failed
    auto& reader = *reinterpret_cast<PipeReader*>(done);
    if (read && got > 0) sink(reader.index, reader.stream, std::string_view(reader.buffer, got));
    if (!read || !StartRead(reader)) {
      CloseHandle(reader.pipe);
      --open;
    }
  }
}

// --- Sound -----------------------------------------------------------------

MCIERROR SendMci(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, nullptr); }

// MCI aliases are process-wide; two sounds may play at once.
std::wstring NewSoundAlias() {
  static std::atomic<unsigned> sounds_opened{0};
  return L"snd_" + std::to_wstring(++sounds_opened);
}

std::wstring FullPath(const std::string& path) {
  std::wstring relative = Widen(path);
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

// Called on a thread of its own when Ctrl+C, Ctrl+Break or closing the window
// is about to end the program.
BOOL WINAPI ClearTaskbarAtEnd(DWORD /*event*/) {
  if (taskbar_shown.exchange(false)) WriteSequence(kTaskbarCleared);
  return FALSE;  // the next handler, in the end the system's, ends the program
}

}  // namespace

void ShowTitle(std::string_view title) { SetConsoleTitleW(Widen(title).c_str()); }

void ShowTaskbarProgress(std::optional<int> percent) {
  if (!TerminalTakesTaskbarProgress()) return;
  static const bool kHandlerSet = SetConsoleCtrlHandler(ClearTaskbarAtEnd, TRUE) != 0;
  static_cast<void>(kHandlerSet);
  taskbar_shown = true;
  // State 1 with the share, or 3: busy, no known end.
  WriteSequence(percent ? L"\x1b]9;4;1;" + std::to_wstring(*percent) + L"\x07" : std::wstring(L"\x1b]9;4;3;0\x07"));
}

void ClearTaskbarProgress() {
  if (taskbar_shown.exchange(false)) WriteSequence(kTaskbarCleared);
}

bool CommandsCanRunHere() { return !WorkingFolderIsUnc(); }

CommandStatus RunCommandLine(const std::string& line) {
  const QuickEditOff quick_edit_off;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const ChildProcess child = StartInterpreter(line, startup, nullptr);
  if (child.not_started) return {kCmdCommandNotFound, false, child.not_started};
  return WaitForExit(child.process);
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  const QuickEditOff quick_edit_off;
  const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  std::vector<std::unique_ptr<PipeReader>> readers;
  std::vector<ChildProcess> children;
  for (std::size_t index = 0; index < commands.size(); ++index) {
    if (port == nullptr) {
      children.push_back({nullptr, LastErrorText()});
    } else {
      children.push_back(StartWithPipes(commands[index], index, port, readers));
    }
  }
  if (port != nullptr) {
    ReadUntilClosed(port, readers, sink);
    CloseHandle(port);
  }
  std::vector<CommandStatus> statuses;
  statuses.reserve(children.size());
  for (const ChildProcess& child : children) {
    statuses.push_back(child.not_started ? CommandStatus{kCmdCommandNotFound, false, child.not_started}
                                         : WaitForExit(child.process));
  }
  return statuses;
}

void WriteBytes(Stream stream, std::string_view bytes) {
  const HANDLE out = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!IsConsole(out)) return WriteToFile(out, bytes);
  // The start of a UTF-8 sequence that the last chunk cut off, one per stream.
  static std::string cut_off[2];
  std::string& pending = cut_off[stream == Stream::kOutput ? 0 : 1];
  std::string text = std::move(pending);
  text.append(bytes);
  const std::size_t whole = WholeUtf8Length(text);
  pending.assign(text, whole);
  text.resize(whole);
  WriteToConsole(out, Widen(text));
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

// --- Finding a command -------------------------------------------------------

namespace platform {
namespace {

std::wstring CurrentFolderName() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(length < folder.size() ? length : 0);
  return folder;
}

std::wstring TempFolderName() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(length < folder.size() ? length : 0);
  return folder;
}

// The name the file system gives a folder: long names (the temp folder often
// comes in 8.3 form, C:\Users\ADMINI~1\...), no trailing backslash but a
// drive root's.
std::wstring LongFolderName(std::wstring folder) {
  std::wstring long_name(GetLongPathNameW(folder.c_str(), nullptr, 0), L'\0');
  const DWORD length = GetLongPathNameW(folder.c_str(), long_name.data(), static_cast<DWORD>(long_name.size()));
  if (length > 0 && length < long_name.size()) folder.assign(long_name, 0, length);
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

namespace win32 {

bool IsInsideFolder(std::wstring_view path, std::wstring_view folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  const int size = static_cast<int>(folder.size());
  if (CompareStringOrdinal(path.data(), size, folder.data(), size, TRUE) != CSTR_EQUAL) return false;
  return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

}  // namespace win32

// cmd.exe looks for a command in the working folder before the PATH.
CommandSearch DescribeCommandSearch() {
  return {true, win32::IsInsideFolder(LongFolderName(CurrentFolderName()), LongFolderName(TempFolderName()))};
}

}  // namespace platform
