#pragma once

// POSIX only: what the console's file (console_posix.cpp) lends the other
// POSIX files of the platform layer.

namespace platform::posix {

// Commands have run: keys typed on the terminal until the next prompt reads
// a line were meant for no prompt, and are dropped there.
void DropTypedInputAtNextPrompt();

}  // namespace platform::posix
