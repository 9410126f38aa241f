// Windows side of the platform layer, commands: cmd.exe as the command
// interpreter, its output read through a completion port.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>
#include <memory>
#include <vector>

#include "command_word.h"
#include "commands_win32.h"
#include "console_win32.h"
#include "platform.h"
#include "platform_win32.h"
#include "tick_pace.h"

namespace platform {

using win32::LastErrorText;
using win32::Widen;

namespace {

// cmd.exe's exit status when it finds no such command.
constexpr int kCmdCommandNotFound = 9009;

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

// --- Finding a command as cmd.exe does ---------------------------------------

std::vector<std::wstring> SplitList(std::wstring_view list) {
  std::vector<std::wstring> items;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(L';'), list.size());
    std::wstring item(list.substr(0, end));
    std::erase(item, L'"');
    if (!item.empty()) items.push_back(std::move(item));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return items;
}

std::wstring VariableOr(const char* name, std::wstring_view otherwise) {
  const std::optional<std::string> value = EnvironmentVariable(name);
  return value ? Widen(*value) : std::wstring(otherwise);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A name without an extension is tried with each of PATHEXT's; one with an
// extension also as it stands.
bool FoundAs(const std::wstring& path, const std::vector<std::wstring>& extensions) {
  const std::size_t name_start = path.find_last_of(L"\\/:") + 1;
  if (path.find(L'.', name_start) != std::wstring::npos && IsFile(path)) return true;
  return std::any_of(extensions.begin(), extensions.end(), [&path](const std::wstring& extension) {
    return IsFile(path + extension);
  });
}

// Whether cmd.exe finds `word` to run: a path as it stands, else in the
// working folder first, then in each folder of PATH.
bool CmdFinds(std::string_view word) {
  if (word.empty()) return false;
  const std::wstring name = Widen(word);
  const std::vector<std::wstring> extensions = SplitList(VariableOr("PATHEXT", L".COM;.EXE;.BAT;.CMD"));
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return FoundAs(name, extensions);
  std::vector<std::wstring> folders = SplitList(VariableOr("PATH", L""));
  folders.insert(folders.begin(), L".");
  return std::any_of(folders.begin(), folders.end(), [&](const std::wstring& folder) {
    return FoundAs(folder + L"\\" + name, extensions);
  });
}

// --- QuickEdit ---------------------------------------------------------------
// In QuickEdit mode one stray click into the console window starts a
// selection, and every write to the console blocks until it ends: adb stops
// reading from the phone and the compile stalls there. So QuickEdit is off
// while a command runs, and the user's own input mode comes back afterwards,
// also when Ctrl+C or closing the window ends the program meanwhile.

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

// QuickEdit off for its lifetime, when the program has a console.
class QuickEditOff {
 public:
  QuickEditOff() {
    const HANDLE input = ConsoleInput();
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

// A copy of a handle that a child can inherit; closed by the caller. Null
// when there is no such handle (no console input, say).
HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// A child's standard handles, inheritable copies that the caller closes once
// the child has started.
struct StandardHandles {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  HANDLE errors = nullptr;

  void Close() const {
    for (const HANDLE handle : {input, output, errors}) {
      if (handle != nullptr) CloseHandle(handle);
    }
  }
};

StandardHandles OwnStandardHandles() {
  return {InheritableCopy(GetStdHandle(STD_INPUT_HANDLE)),
          InheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE)),
          InheritableCopy(GetStdHandle(STD_ERROR_HANDLE))};
}

struct ChildProcess {
  HANDLE process = nullptr;
  std::optional<std::string> not_started;
};

// Only the child's own three handles are inherited: any other inheritable
// handle of this program would reach cmd.exe, adb and adb's server, and a
// pipe another command reads from would stay open as long as they run.
class InheritedHandles {
 public:
  explicit InheritedHandles(const StandardHandles& handles) {
    for (const HANDLE handle : {handles.input, handles.output, handles.errors}) {
      if (handle != nullptr) handles_.push_back(handle);
    }
    if (handles_.empty()) return;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!UpdateProcThreadAttribute(list_,
                                   0,
                                   PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   handles_.data(),
                                   handles_.size() * sizeof(HANDLE),
                                   nullptr,
                                   nullptr))
      handles_.clear();
  }
  ~InheritedHandles() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  // Nothing is inherited unless the list names the handles.
  bool Any() const { return list_ != nullptr && !handles_.empty(); }
  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return Any() ? list_ : nullptr; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts cmd.exe with the line and the given standard handles. Same console
// and process group: Ctrl+C reaches cmd, its command and this program alike,
// and ends them all. `job`, when there is one: cmd is put in it before it
// runs at all, so that nothing it starts is outside the job when the job is
// ended; where it cannot be put in (`job` is then closed and set to
// nullptr), it runs all the same.
ChildProcess StartInterpreter(const std::string& line, const StandardHandles& handles, std::wstring* environment,
                              HANDLE* job = nullptr) {
  const std::wstring interpreter = CommandInterpreterPath();
  std::wstring command_line = win32::InterpreterCommandLine(line);
  const std::wstring folder = InterpreterFolder();
  const InheritedHandles inherited(handles);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles.input;
  startup.StartupInfo.hStdOutput = handles.output;
  startup.StartupInfo.hStdError = handles.errors;
  startup.lpAttributeList = inherited.List();
  PROCESS_INFORMATION child{};
  DWORD flags = environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0;
  if (inherited.Any()) flags |= EXTENDED_STARTUPINFO_PRESENT;
  if (job != nullptr && *job != nullptr) flags |= CREATE_SUSPENDED;
  if (!CreateProcessW(interpreter.c_str(),
                      command_line.data(),
                      nullptr,
                      nullptr,
                      inherited.Any() ? TRUE : FALSE,
                      flags,
                      environment != nullptr ? environment->data() : nullptr,
                      folder.empty() ? nullptr : folder.c_str(),
                      &startup.StartupInfo,
                      &child))
    return {nullptr, LastErrorText()};
  if ((flags & CREATE_SUSPENDED) != 0) {
    if (!AssignProcessToJobObject(*job, child.hProcess)) CloseHandle(std::exchange(*job, nullptr));
    ResumeThread(child.hThread);
  }
  CloseHandle(child.hThread);
  return {child.hProcess, std::nullopt};
}

CommandStatus WaitForExit(HANDLE process, const std::string& line) {
  WaitForSingleObject(process, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process, &exit_code);
  CloseHandle(process);
  const int status = static_cast<int>(exit_code);
  return {status, status == kCmdCommandNotFound && !CmdFinds(FirstWord(line)), std::nullopt};
}

// One end of a pipe that a child writes its output or errors to, read with
// overlapped I/O through the completion port.
struct PipeReader {
  OVERLAPPED overlapped{};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::size_t index = 0;
  Stream stream = Stream::kOutput;
  bool cancelled = false;  // its command ended a while ago: no more reads
  char buffer[65536];
};

// Completion keys on the port: a read from a pipe, or a command's end.
constexpr ULONG_PTR kPipeRead = 0;
constexpr ULONG_PTR kCommandEnded = 1;

// What a command has written before it ended is read for this long after;
// a process it left behind may hold the pipe open for much longer.
constexpr ULONGLONG kDrainMs = 200;

// One command of RunCommandLines: its process, and the wait that posts its
// end to the port.
struct RunningCommand {
  OVERLAPPED ended{};  // first: the port hands back its address
  HANDLE port = nullptr;
  HANDLE process = nullptr;
  HANDLE wait = nullptr;
  std::optional<std::string> not_started;
  ULONGLONG drain_until = 0;  // while 0, the process runs
  // A command with a time limit runs in a job of its own, so that adb goes
  // with the interpreter that started it when the time is up.
  HANDLE job = nullptr;
  ULONGLONG deadline = 0;  // 0: no time limit
  bool timed_out = false;
  std::array<PipeReader*, 2> readers{};  // its output's and errors', once reading
};

// The commands looked at between wake-ups, so that a wake-up costs the
// command it is for, not every phone's: those whose time limit is not up
// yet, and those that ended whose pipes are still read for a while.
struct CommandsToWatch {
  std::vector<std::size_t> timed;
  std::vector<std::size_t> draining;
};

void CALLBACK PostCommandEnded(void* context, BOOLEAN /*timed_out*/) {
  auto* const command = static_cast<RunningCommand*>(context);
  PostQueuedCompletionStatus(command->port, 0, kCommandEnded, &command->ended);
}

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
// `port`, and its end posted there. Standard input stays the program's own
// console.
void StartWithPipes(const CommandLine& command, std::size_t index, RunningCommand& running,
                    std::vector<std::unique_ptr<PipeReader>>& readers) {
  auto output = std::make_unique<PipeReader>();
  auto errors = std::make_unique<PipeReader>();
  StandardHandles handles{InheritableCopy(GetStdHandle(STD_INPUT_HANDLE)), NewPipe(*output), nullptr};
  if (handles.output != nullptr) handles.errors = NewPipe(*errors);
  if (handles.errors == nullptr) running.not_started = LastErrorText();
  if (!running.not_started) {
    std::wstring environment = EnvironmentBlock(command.environment);
    if (command.time_limit.count() > 0) running.job = CreateJobObjectW(nullptr, nullptr);
    ChildProcess child =
        StartInterpreter(command.line, handles, command.environment.empty() ? nullptr : &environment, &running.job);
    running.process = child.process;
    running.not_started = std::move(child.not_started);
  }
  if (!running.not_started && command.time_limit.count() > 0) {
    running.deadline = GetTickCount64() + static_cast<ULONGLONG>(command.time_limit.count());
  }
  // Only the child holds the writing ends now.
  handles.Close();
  if (!running.not_started &&
      !RegisterWaitForSingleObject(
          &running.wait, running.process, PostCommandEnded, &running, INFINITE, WT_EXECUTEONLYONCE)) {
    running.wait = nullptr;
  }
  for (auto* reader : {&output, &errors}) {
    (*reader)->index = index;
    (*reader)->stream = reader == &output ? Stream::kOutput : Stream::kErrors;
    if (running.not_started || CreateIoCompletionPort((*reader)->pipe, running.port, kPipeRead, 0) == nullptr) {
      if ((*reader)->pipe != INVALID_HANDLE_VALUE) CloseHandle((*reader)->pipe);
      continue;
    }
    running.readers[reader == &output ? 0 : 1] = reader->get();
    readers.push_back(std::move(*reader));
  }
}

// Asks for the next chunk; false when the pipe has ended.
bool StartRead(PipeReader& reader) {
  reader.overlapped = OVERLAPPED{};
  if (ReadFile(reader.pipe, reader.buffer, sizeof reader.buffer, nullptr, &reader.overlapped)) return true;
  return GetLastError() == ERROR_IO_PENDING;
}

void ClosePipe(PipeReader& reader) {
  CloseHandle(reader.pipe);
  reader.pipe = INVALID_HANDLE_VALUE;
}

// A read of the command's that goes on: its pipe open, not cancelled.
bool StillReading(const PipeReader* reader) {
  return reader != nullptr && reader->pipe != INVALID_HANDLE_VALUE && !reader->cancelled;
}

// Once a command's drain time is over, its pipes' reads are cancelled; each
// read's completion still arrives and closes its pipe. How long until the
// next command's drain time is over.
DWORD CancelDrainedReads(const std::vector<RunningCommand>& commands, std::vector<std::size_t>& draining) {
  const ULONGLONG now = GetTickCount64();
  DWORD wait = INFINITE;
  std::erase_if(draining, [&](std::size_t index) {
    const RunningCommand& command = commands[index];
    if (!std::any_of(command.readers.begin(), command.readers.end(), StillReading)) return true;
    if (command.drain_until > now) {
      wait = std::min(wait, static_cast<DWORD>(command.drain_until - now));
      return false;
    }
    for (PipeReader* const reader : command.readers) {
      if (!StillReading(reader)) continue;
      reader->cancelled = true;
      CancelIoEx(reader->pipe, &reader->overlapped);
    }
    return true;
  });
  return wait;
}

// Ends the commands whose time is up: their reads are cancelled next, as
// after a drain time. How long until the next one's time is up.
DWORD EndOverdueCommands(std::vector<RunningCommand>& commands, CommandsToWatch& watch) {
  const ULONGLONG now = GetTickCount64();
  DWORD wait = INFINITE;
  std::erase_if(watch.timed, [&](std::size_t index) {
    RunningCommand& command = commands[index];
    if (command.drain_until != 0) return true;
    if (command.deadline > now) {
      wait = std::min(wait, static_cast<DWORD>(command.deadline - now));
      return false;
    }
    if (command.job != nullptr) {
      TerminateJobObject(command.job, 1);
    } else {
      TerminateProcess(command.process, 1);
    }
    command.drain_until = now;
    command.timed_out = true;
    watch.draining.push_back(index);
    return true;
  });
  return wait;
}

// Hands each chunk to `sink` as its completion arrives, until every pipe has
// ended: its writers have all exited, or its command ended kDrainMs ago.
// Calls `tick` as its pace says meanwhile.
void ReadUntilEnded(HANDLE port, std::vector<RunningCommand>& commands,
                    std::vector<std::unique_ptr<PipeReader>>& readers, const OutputSink& sink, const Tick& tick) {
  std::size_t open = 0;
  for (auto& reader : readers) {
    if (StartRead(*reader)) {
      ++open;
    } else {
      ClosePipe(*reader);
    }
  }
  CommandsToWatch watch;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].deadline != 0) watch.timed.push_back(i);
  }
  TickPace pace(tick);
  while (open > 0) {
    // In this order: a command whose time is up has its reads cancelled now.
    const DWORD overdue_wait = EndOverdueCommands(commands, watch);
    const int tick_wait = pace.TickIfDue();
    const DWORD wait = std::min({overdue_wait,
                                 CancelDrainedReads(commands, watch.draining),
                                 tick_wait < 0 ? INFINITE : static_cast<DWORD>(tick_wait)});
    DWORD got = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* done = nullptr;
    const bool read = GetQueuedCompletionStatus(port, &got, &key, &done, wait);
    if (done == nullptr) {
      if (GetLastError() == WAIT_TIMEOUT) continue;
      break;  // the port itself failed
    }
    if (key == kCommandEnded) {
      auto* const command = reinterpret_cast<RunningCommand*>(done);
      command->drain_until = GetTickCount64() + kDrainMs;
      watch.draining.push_back(static_cast<std::size_t>(command - commands.data()));
      continue;
    }
    auto& reader = *reinterpret_cast<PipeReader*>(done);
    if (read && got > 0) sink(reader.index, reader.stream, std::string_view(reader.buffer, got));
    if (!read || reader.cancelled || !StartRead(reader)) {
      ClosePipe(reader);
      --open;
    }
  }
}

std::vector<CommandStatus> RunTicking(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                      const Tick& tick) {
  const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  std::vector<std::unique_ptr<PipeReader>> readers;
  std::vector<RunningCommand> running(commands.size());  // never moved: the port holds their addresses
  for (std::size_t index = 0; index < commands.size(); ++index) {
    running[index].port = port;
    if (port == nullptr) {
      running[index].not_started = LastErrorText();
    } else {
      StartWithPipes(commands[index], index, running[index], readers);
    }
  }
  if (port != nullptr) ReadUntilEnded(port, running, readers, sink, tick);
  std::vector<CommandStatus> statuses;
  statuses.reserve(running.size());
  for (std::size_t index = 0; index < running.size(); ++index) {
    const RunningCommand& command = running[index];
    // Waits for a callback still posting to the port, which closes next.
    if (command.wait != nullptr) UnregisterWaitEx(command.wait, INVALID_HANDLE_VALUE);
    if (command.job != nullptr) CloseHandle(command.job);
    statuses.push_back(command.not_started ? CommandStatus{kCmdCommandNotFound, false, command.not_started}
                                           : WaitForExit(command.process, commands[index].line));
    statuses.back().timed_out = command.timed_out;
  }
  if (port != nullptr) CloseHandle(port);
  return statuses;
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

bool CommandsCanRunHere() { return !WorkingFolderIsUnc(); }

CommandStatus RunCommandLine(const std::string& line) {
  const QuickEditOff quick_edit_off;
  const StandardHandles handles = OwnStandardHandles();
  const ChildProcess child = StartInterpreter(line, handles, nullptr);
  handles.Close();
  if (child.not_started) return {kCmdCommandNotFound, false, child.not_started};
  return WaitForExit(child.process, line);
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  return RunCommandLines(commands, sink, Tick());
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                           const Tick& tick) {
  const QuickEditOff quick_edit_off;
  std::vector<CommandStatus> statuses = RunTicking(commands, sink, tick);
  win32::DropTypedInput();
  win32::WriteHeldOutput();
  return statuses;
}

std::vector<CommandStatus> RunCapturedCommands(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  return RunTicking(commands, sink, Tick());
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
