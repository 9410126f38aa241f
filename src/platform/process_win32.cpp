// Windows side of the platform layer, processes: cmd.exe started with the
// command line and the handles it is given, and its end read as cmd.exe
// reports it.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "process_win32.h"

#include <algorithm>
#include <cwchar>

#include "command_search_win32.h"
#include "command_word.h"
#include "console_win32.h"
#include "platform_win32.h"

namespace platform::win32 {
namespace {

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length);
}

// The system's own cmd.exe, never one that lies in the working directory.
std::wstring CommandInterpreterPath() { return SystemFolder() + L"\\cmd.exe"; }

}  // namespace

bool WorkingFolderIsUnc() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(length < folder.size() ? length : 0);
  return win32::IsUncPath(folder);
}

namespace {

// The folder to start cmd.exe in; empty: the working directory. In a network
// folder cmd.exe warns on the screen and runs in the Windows folder instead;
// started outside it, it runs without the warning (only "cls" and "title" run
// there: see CommandsCanRunHere).
std::wstring InterpreterFolder() { return WorkingFolderIsUnc() ? SystemFolder() : std::wstring(); }

bool SameVariable(std::wstring_view entry, const std::wstring& name) {
  return entry.size() > name.size() && entry[name.size()] == L'=' &&
         CompareStringOrdinal(
             entry.data(), static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()), TRUE) ==
             CSTR_EQUAL;
}

}  // namespace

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

HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

StandardHandles OwnStandardHandles() {
  return {InheritableCopy(GetStdHandle(STD_INPUT_HANDLE)),
          InheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE)),
          InheritableCopy(GetStdHandle(STD_ERROR_HANDLE))};
}

namespace {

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

}  // namespace

// Starts cmd.exe with the line and the given standard handles. Same console
// and process group: Ctrl+C reaches cmd, its command and this program alike,
// and ends them all. `job`, when there is one: cmd is put in it before it
// runs at all, so that nothing it starts is outside the job when the job is
// ended; where it cannot be put in (`job` is then closed and set to
// nullptr), it runs all the same.
ChildProcess StartInterpreter(const std::string& line, const StandardHandles& handles, std::wstring* environment,
                              HANDLE* job) {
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

}  // namespace platform::win32
