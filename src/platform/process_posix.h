#pragma once

// POSIX only: /bin/sh as the command interpreter, the processes it runs in,
// and how their end is read (process_posix.cpp).

#include <spawn.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

namespace platform::posix {

// sh's status when it finds no such command.
inline constexpr int kShellCommandNotFound = 127;

// The program's environment with `extra` set: NAME=VALUE entries.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra);

struct ChildProcess {
  pid_t pid = -1;
  std::optional<std::string> not_started;
};

// Starts `/bin/sh -c line`. The child keeps the default signal dispositions,
// so Ctrl+C reaches both it and this program, and ends both, as the console
// does on Windows.
ChildProcess StartInterpreter(const std::string& line, const std::vector<std::string>& environment,
                              posix_spawn_file_actions_t* actions);

// The shell's 127 means "not found" only when the line's command really
// cannot be found: a command that ran may pass on a 127 of its own (adb
// does, for a phone's shell that lacks a command).
CommandStatus WaitForExit(pid_t pid, const std::string& line);

}  // namespace platform::posix
