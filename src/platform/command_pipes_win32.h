#pragma once

// Windows only: the commands of RunCommandLines on pipes read through a
// completion port, until every pipe has ended (command_pipes_win32.cpp).

#include <vector>

#include "platform.h"

namespace platform::win32 {

// Starts the commands with their output and errors on new pipes, hands each
// chunk to `sink` as it arrives and calls `tick` as its pace says, until
// every pipe has ended; the statuses in order.
std::vector<CommandStatus> RunWithPipes(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                        const Tick& tick);

}  // namespace platform::win32
