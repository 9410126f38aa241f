#pragma once

// Windows only: what Ctrl+C leaves to do (interrupt_win32.cpp).

namespace platform::win32 {

// Once Ctrl+C is ending the program, its handler runs on a thread of its own
// while the program goes on: a thread that asks for a command then waits for
// the end, so that nothing started meanwhile (the next app opened) undoes
// what the handler's command did.
void WaitIfEnding();

}  // namespace platform::win32
