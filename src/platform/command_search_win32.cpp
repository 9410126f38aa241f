// Windows side of the platform layer, finding a command: as cmd.exe looks
// for one, and what the system tells about where it looks.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "command_search_win32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console_win32.h"
#include "platform.h"
#include "platform_win32.h"

namespace platform {

using win32::Widen;

namespace {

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

}  // namespace

namespace win32 {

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

}  // namespace win32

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
