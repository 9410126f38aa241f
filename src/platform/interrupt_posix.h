#pragma once

// POSIX only: Ctrl+C (interrupt_posix.cpp), and what the console leaves
// then (console_posix.cpp).

namespace platform::posix {

// Sets the one SIGINT handler, once; each file that has something to leave
// done at Ctrl+C calls it before it has. A program started with SIGINT
// ignored keeps it ignored.
void HandleInterrupt();

// What the handler does after the command RunAtInterrupt set: the taskbar
// progress taken away, then the title and the words LeaveAtInterrupt asked
// for. Only write() here: it is safe in a handler.
void LeaveWordsAtInterrupt();

}  // namespace platform::posix
