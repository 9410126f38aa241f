#pragma once

// Windows only: cmd.exe as the command interpreter, the processes it runs
// in, and how their end is read (process_win32.cpp).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

namespace platform::win32 {

// cmd.exe's exit status when it finds no such command.
inline constexpr int kCmdCommandNotFound = 9009;

bool WorkingFolderIsUnc();

// The program's environment with `extra` set, as CreateProcessW takes it:
// NAME=VALUE entries, each ended by a NUL, and one more NUL at the end.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& extra);

// A copy of a handle that a child can inherit; closed by the caller. Null
// when there is no such handle (no console input, say).
HANDLE InheritableCopy(HANDLE handle);

// A child's standard handles, inheritable copies that the caller closes once
// the child has started.
struct StandardHandles {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  HANDLE errors = nullptr;

  void Close() const {
    for (const HANDLE handle : {input, output, errors}) {
      if (handle != nullptr) CloseHandle(handle);
    }
  }
};

StandardHandles OwnStandardHandles();

struct ChildProcess {
  HANDLE process = nullptr;
  std::optional<std::string> not_started;
};

// Starts cmd.exe with the line and the given standard handles. Same console
// and process group: Ctrl+C reaches cmd, its command and this program alike,
// and ends them all. `job`, when there is one: cmd is put in it before it
// runs at all, so that nothing it starts is outside the job when the job is
// ended; where it cannot be put in (`job` is then closed and set to
// nullptr), it runs all the same.
ChildProcess StartInterpreter(const std::string& line, const StandardHandles& handles, std::wstring* environment,
                              HANDLE* job = nullptr);

// Waits for the process to end and closes it; cmd.exe's not-found status
// means "not found" only when the line's command cannot be found.
CommandStatus WaitForExit(HANDLE process, const std::string& line);

}  // namespace platform::win32
