// POSIX side of the platform layer, processes: /bin/sh started with the
// command line, and its end read as the shell reports it.

#include "process_posix.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "command_word.h"

extern char** environ;

namespace platform::posix {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether the shell finds `word` to run: a path as it stands, else in a
// folder of PATH (an empty entry is the working folder).
bool ShellFinds(std::string_view word) {
  if (word.empty()) return false;
  if (word.find('/') != std::string_view::npos) return IsExecutableFile(std::string(word));
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  for (;;) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, end);
    if (IsExecutableFile(std::string(folder.empty() ? "." : folder).append("/").append(word))) return true;
    if (end == folders.size()) return false;
    folders.remove_prefix(end + 1);
  }
}

}  // namespace

// The program's environment with `extra` set: NAME=VALUE entries.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced =
        std::any_of(extra.begin(), extra.end(), [name](const auto& variable) { return variable.first == name; });
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : extra) entries.push_back(std::string(name).append("=").append(value));
  return entries;
}

// Starts `/bin/sh -c line`. The child keeps the default signal dispositions,
// so Ctrl+C reaches both it and this program, and ends both, as the console
// does on Windows.
ChildProcess StartInterpreter(const std::string& line, const std::vector<std::string>& environment,
                              posix_spawn_file_actions_t* actions) {
  // Only 0 to 2 reach the child: any other descriptor (a sound device, a
  // pipe another command writes to) would stay open as long as it and what
  // it leaves behind run.
  posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  ChildProcess child;
  const int error = posix_spawn(&child.pid, "/bin/sh", actions, nullptr, const_cast<char**>(argv), envp.data());
  if (error != 0) child.not_started = std::strerror(error);
  return child;
}

// The shell's 127 means "not found" only when the line's command really
// cannot be found: a command that ran may pass on a 127 of its own (adb
// does, for a phone's shell that lacks a command).
CommandStatus WaitForExit(pid_t pid, const std::string& line) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {-1, false, std::nullopt};
  }
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {exit_code, exit_code == kShellCommandNotFound && !ShellFinds(FirstWord(line)), std::nullopt};
}

}  // namespace platform::posix
