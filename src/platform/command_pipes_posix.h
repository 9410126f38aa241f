#pragma once

// POSIX only: the commands of RunCommandLines on pipes, and the reading of
// those pipes until every one has ended (command_pipes_posix.cpp).

#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "platform.h"
#include "process_posix.h"

namespace platform::posix {

using Clock = std::chrono::steady_clock;

// One command of RunCommandLines: its process, the reading ends of the pipes
// it writes its output and errors to (-1 once closed), and a descriptor that
// polls readable once the process has ended.
struct RunningCommand {
  ChildProcess child;
  std::array<int, 2> pipes{-1, -1};  // by Stream
  int ended_fd = -1;
  std::optional<Clock::time_point> drain_until;  // set once it has ended
  std::optional<Clock::time_point> deadline;     // its time limit, if it has one
  bool timed_out = false;
};

// Starts one command with its stdout and stderr on new pipes. Standard input
// stays the program's own.
RunningCommand StartWithPipes(const CommandLine& command);

// Hands each chunk to `sink` as it arrives, until every pipe has ended:
// its writers have all exited, or its command ended a short drain time ago.
// Calls `tick` as its pace says meanwhile.
void ReadUntilEnded(std::vector<RunningCommand>& commands, const OutputSink& sink, const Tick& tick);

}  // namespace platform::posix
