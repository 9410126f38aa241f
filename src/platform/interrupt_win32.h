#pragma once

// Windows only: the end by Ctrl+C, Ctrl+Break or the window closed
// (interrupt_win32.cpp), and what each file of the platform layer leaves
// done then.

namespace platform::win32 {

// Sets the one handler of those events, once; each file that has something
// to leave done at the end calls it before it has.
void HandleConsoleEnd();

// Once one of them is ending the program, its handler runs on a thread of
// its own while the program goes on; every other thread that asks for a
// command or writes to the console waits here for the end, so that nothing
// started meanwhile (the next app opened) undoes what the handler did, and
// nothing shows below its words.
void WaitIfEnding();

// What the handler does, in this order, each in its concern's file:
// the taskbar progress taken away (console_progress_win32.cpp);
void ClearTaskbarAtEnd();
// the words LeaveAtInterrupt asked for, and the title; whether there were
// any (console_progress_win32.cpp);
bool LeaveWordsAtEnd();
// the console's input mode as the user had it: its echo
// (console_win32.cpp), its QuickEdit (quick_edit_win32.cpp). Neither goes
// off again after these.
void RestoreEchoAtEnd();
void RestoreQuickEditAtEnd();

}  // namespace platform::win32
