#pragma once

// Windows only: the pure pieces of platform_win32.cpp that its own tests
// check directly.

#include <string>
#include <string_view>

namespace platform::win32 {

// The command line that starts cmd.exe on `line`: no AutoRun commands from
// the registry (/d), the line taken exactly as it stands between the outer
// quotes (/s).
std::wstring InterpreterCommandLine(std::string_view line);

// Whether a folder path names a network share (\\server\share\..., also as
// \\?\UNC\...), where cmd.exe cannot run in it.
bool IsUncPath(std::wstring_view folder);

// Whether `path` is `folder` or lies below it, compared as Windows compares
// names (case does not count); both full paths without a trailing backslash
// (a drive's root keeps its own).
bool IsInsideFolder(std::wstring_view path, std::wstring_view folder);

}  // namespace platform::win32
