#pragma once

// Windows only: what the console's file (console_win32.cpp) lends the other
// Windows files of the platform layer.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16 and back, as the system's wide API takes and gives text.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Whether the handle is a console's (else a file or a pipe).
bool IsConsole(HANDLE handle);

// Writes all of `text` to a console, unless the console is gone.
void WriteToConsole(HANDLE console, std::wstring_view text);

// The system's reason for the last failure, as one line of text.
std::string LastErrorText();

// A character a command's output ended inside of is still shown, before
// anything else is written.
void WriteHeldOutput();

// Commands have just ended: keys typed on the console meanwhile were meant
// for no prompt, and are dropped (console input only).
void DropTypedInput();

}  // namespace platform::win32
