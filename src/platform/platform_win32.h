#pragma once

// Windows only: the pure pieces of the Windows files (*_win32.cpp) that
// their own tests check directly.

#include <cstddef>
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

// Turns what a command writes into console text, chunk by chunk. adb writes
// UTF-8; cmd.exe, writing into a pipe, uses the console's code page (936,
// GBK, on a Chinese Windows). So a chunk that is UTF-8 is read as UTF-8, any
// other as `code_page`; a character cut between two chunks is held back
// until the rest of it arrives.
class OutputDecoder {
 public:
  std::wstring Decode(std::string_view bytes, unsigned code_page);
  // What is still held back, once no more output will come: the start of a
  // character whose rest never came, shown as what it is.
  std::wstring Finish(unsigned code_page);

 private:
  std::string held_;
  // Once a chunk was not UTF-8, the rest until Finish is read in the code
  // page: many GBK characters are valid UTF-8 too (应 is D3 A6, which UTF-8
  // reads as U+04E6), and only what came before can tell them apart.
  bool in_code_page_ = false;
};

// The longest path MCI's "open" takes; a longer one fails.
inline constexpr std::size_t kMciLongestPath = 127;

// The path MCI is given for a sound file: its full path when MCI takes it,
// else its short (8.3) form, else the path as the program named it (a bare
// file name MCI finds in the working folder).
std::wstring MciPath(std::wstring_view full, std::wstring_view short_form, std::wstring_view as_given);

}  // namespace platform::win32
