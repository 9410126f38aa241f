// POSIX side of the platform layer: a UTF-8 terminal, /bin/sh as the
// command interpreter, libmpg123 + libout123 for the completion sound.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <mpg123.h>
#include <out123.h>

#include "next_line.h"
#include "platform.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kShellCommandNotFound = 127;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; input will end too
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Appends more of stdin to `pending`; false at end of input or on error.
bool ReadMoreInput(std::string& pending) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

// --- Command interpreter ---------------------------------------------------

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

struct ChildProcess {
  pid_t pid = -1;
  std::optional<std::string> not_started;
};

// Starts `/bin/sh -c line`. The child keeps the default signal dispositions,
// so Ctrl+C reaches both it and this program, and ends both, as the console
// does on Windows.
ChildProcess StartInterpreter(const std::string& line, const std::vector<std::string>& environment,
                              const posix_spawn_file_actions_t* actions) {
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

CommandStatus WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {-1, false, std::nullopt};
  }
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {exit_code, exit_code == kShellCommandNotFound, std::nullopt};
}

// The reading end of a pipe that a child writes its output or errors to.
struct OpenPipe {
  int fd;
  std::size_t index;
  Stream stream;
};

// Starts one command with its stdout and stderr on new pipes, whose reading
// ends are added to `pipes`. Standard input stays the program's own.
ChildProcess StartWithPipes(const CommandLine& command, std::size_t index, std::vector<OpenPipe>& pipes) {
  int output[2];
  int errors[2];
  // Close-on-exec: no other child inherits these, or a pipe would stay open
  // until that child ends too. dup2 clears the flag on the child's 1 and 2.
  if (pipe2(output, O_CLOEXEC) != 0) return {-1, std::strerror(errno)};
  if (pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    return {-1, std::strerror(error)};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  ChildProcess child = StartInterpreter(command.line, ChildEnvironment(command.environment), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  close(errors[1]);
  if (child.not_started) {
    close(output[0]);
    close(errors[0]);
  } else {
    pipes.push_back({output[0], index, Stream::kOutput});
    pipes.push_back({errors[0], index, Stream::kErrors});
  }
  return child;
}

// Hands each chunk to `sink` as it arrives, until every pipe has reached its
// end (its writers have all exited) and is closed.
void ReadUntilClosed(std::vector<OpenPipe>& pipes, const OutputSink& sink) {
  std::vector<char> chunk(65536);
  std::vector<pollfd> waiting;
  while (!pipes.empty()) {
    waiting.clear();
    for (const OpenPipe& pipe : pipes) waiting.push_back({pipe.fd, POLLIN, 0});
    if (poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;  // nothing left to wait with; the children are still waited for
    }
    for (std::size_t i = waiting.size(); i-- > 0;) {
      if (waiting[i].revents == 0) continue;
      const ssize_t got = read(pipes[i].fd, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        sink(pipes[i].index, pipes[i].stream, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        continue;
      }
      close(pipes[i].fd);
      pipes.erase(pipes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const OpenPipe& pipe : pipes) close(pipe.fd);
}

}  // namespace

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  WriteAll(STDOUT_FILENO, line);
}

std::optional<std::string> ReadLine() {
  static std::string pending;  // read from stdin, not yet handed out as a line
  return NextLine(pending, ReadMoreInput);
}

void SetTitle(std::string_view title) {
  if (!isatty(STDOUT_FILENO)) return;
  std::string sequence = "\033]0;";
  sequence.append(title).push_back('\a');
  WriteAll(STDOUT_FILENO, sequence);
}

// --- Progress while a compile runs -------------------------------------------

namespace {

constexpr std::string_view kTaskbarCleared = "\033]9;4;0\a";

// Whether taskbar progress is on show, for the Ctrl+C handler to take away.
std::atomic<bool> taskbar_shown{false};

// Windows Terminal (also for WSL) names its session; ConEmu, where the
// sequence comes from, announces that it takes it.
bool TerminalTakesTaskbarProgress() {
  if (!isatty(STDOUT_FILENO)) return false;
  return EnvironmentVariable("WT_SESSION") || EnvironmentVariable("ConEmuANSI") == "ON";
}

// Ctrl+C ends the program as before, the taskbar progress taken away first.
// Only write() and the signal calls here: they are safe in a handler.
void ClearTaskbarAtInterrupt(int signal_number) {
  if (taskbar_shown.exchange(false)) WriteAll(STDOUT_FILENO, kTaskbarCleared);
  raise(signal_number);  // delivered as the handler returns, with the default action back
}

void ClearTaskbarOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = ClearTaskbarAtInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void ShowTitle(std::string_view title) { SetTitle(title); }

void ShowTaskbarProgress(std::optional<int> percent) {
  if (!TerminalTakesTaskbarProgress()) return;
  if (!taskbar_shown.exchange(true)) ClearTaskbarOnInterrupt();
  // State 1 with the share, or 3: busy, no known end.
  const std::string sequence =
      percent ? "\033]9;4;1;" + std::to_string(*percent) + "\a" : std::string("\033]9;4;3;0\a");
  WriteAll(STDOUT_FILENO, sequence);
}

void ClearTaskbarProgress() {
  if (taskbar_shown.exchange(false)) WriteAll(STDOUT_FILENO, kTaskbarCleared);
}

void ClearScreen() {
  // Home, erase the display, erase the scrollback: what "cls" does.
  WriteAll(STDOUT_FILENO, "\033[H\033[2J\033[3J");
}

// Any folder a POSIX shell can be started in is one it can run commands in.
bool CommandsCanRunHere() { return true; }

CommandStatus RunCommandLine(const std::string& line) {
  const std::vector<std::string> environment = ChildEnvironment({});
  const ChildProcess child = StartInterpreter(line, environment, nullptr);
  if (child.not_started) return {kShellCommandNotFound, false, child.not_started};
  return WaitForExit(child.pid);
}

std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink) {
  std::vector<ChildProcess> children;
  std::vector<OpenPipe> pipes;
  for (std::size_t index = 0; index < commands.size(); ++index) {
    children.push_back(StartWithPipes(commands[index], index, pipes));
  }
  ReadUntilClosed(pipes, sink);
  std::vector<CommandStatus> statuses;
  statuses.reserve(children.size());
  for (const ChildProcess& child : children) {
    statuses.push_back(child.not_started ? CommandStatus{kShellCommandNotFound, false, child.not_started}
                                         : WaitForExit(child.pid));
  }
  return statuses;
}

void WriteBytes(Stream stream, std::string_view bytes) {
  WriteAll(stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes);
}

namespace {

struct DecoderDeleter {
  void operator()(mpg123_handle* decoder) const { mpg123_delete(decoder); }
};
struct OutputDeleter {
  void operator()(out123_handle* output) const { out123_del(output); }
};

// The desktop's sound server, else the sound card. Left to choose for itself,
// libout123 also tries JACK, PortAudio and others, which print pages of
// complaints over the program's screen on a machine without sound.
constexpr const char* kDefaultDrivers = "pulse,alsa,oss";

const char* DriverOrDefault(const std::string& driver) { return driver.empty() ? kDefaultDrivers : driver.c_str(); }
const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

bool PlaySoundFile(const std::string& path, const SoundOutput& output) {
  std::unique_ptr<mpg123_handle, DecoderDeleter> decoder(mpg123_new(nullptr, nullptr));
  std::unique_ptr<out123_handle, OutputDeleter> speaker(out123_new());
  if (!decoder || !speaker) return false;
  // Both libraries print their complaints on stderr unless told not to.
  mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.);
  out123_param_int(speaker.get(), OUT123_FLAGS, OUT123_QUIET);
  if (mpg123_open(decoder.get(), path.c_str()) != MPG123_OK) return false;

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK) return false;
  if (out123_open(speaker.get(), DriverOrDefault(output.driver), NullIfEmpty(output.device)) != OUT123_OK) return false;
  if (out123_start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;

  std::vector<unsigned char> buffer(mpg123_outblock(decoder.get()));
  for (;;) {
    std::size_t decoded = 0;
    const int result = mpg123_read(decoder.get(), buffer.data(), buffer.size(), &decoded);
    if (decoded > 0 && out123_play(speaker.get(), buffer.data(), decoded) != decoded) return false;
    if (result == MPG123_DONE) break;
    if (result == MPG123_NEW_FORMAT) {
      mpg123_getformat(decoder.get(), &rate, &channels, &encoding);
      out123_stop(speaker.get());
      if (out123_start(speaker.get(), rate, channels, encoding) != OUT123_OK) return false;
    } else if (result != MPG123_OK) {
      return false;
    }
  }
  out123_drain(speaker.get());
  // Stopped before out123_del: after a drain, closing alone opens the device
  // once more, and an ALSA file device is then truncated.
  out123_stop(speaker.get());
  return true;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace platform

namespace platform {

// sh looks for a command on the PATH only, and nothing here comes from
// inside an archive.
CommandSearch DescribeCommandSearch() { return {false, false}; }

}  // namespace platform
