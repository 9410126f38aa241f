#pragma once

// POSIX only: what the console's file (console_posix.cpp) lends the other
// POSIX files of the platform layer.

namespace platform::posix {

// Commands have just ended: keys typed on the console meanwhile were meant
// for no prompt, and are dropped (console input only).
void DropTypedInput();

}  // namespace platform::posix
