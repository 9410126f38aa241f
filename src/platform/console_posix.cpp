// POSIX side of the platform layer, the console: a UTF-8 terminal, its
// input, and the system's own words (its messages, its environment).

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console_posix.h"
#include "file_error.h"
#include "next_line.h"
#include "platform.h"

namespace platform {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone; input will end too
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Read from stdin, not yet handed out as a line.
std::string& PendingInput() {
  static std::string pending;
  return pending;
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
}  // namespace

namespace posix {

// Keys pressed while adb ran (an impatient Enter, a "2") were meant for no
// prompt that was on the screen: dropped as the command ends, before its
// result is shown, so a line typed once it is on the screen still counts.
// Input from a file or pipe is the user's script and is all read.
void DropTypedInput() {
  if (!isatty(STDIN_FILENO)) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  PendingInput().clear();
}

}  // namespace posix

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  WriteAll(STDOUT_FILENO, line);
}

std::optional<std::string> ReadLine() { return NextLine(PendingInput(), ReadMoreInput); }

// A terminal in its line mode makes its input readable only once a line
// is whole (or input ended), echoing the keys meanwhile itself.
bool WaitForLine(std::chrono::milliseconds within) {
  if (PendingInput().find('\n') != std::string::npos) return true;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(within - (std::chrono::steady_clock::now() - started));
    const int ready = poll(&input, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    // An error: the read that follows says what became of the input.
    return ready != 0;
  }
}

namespace {

// The terminal's settings while a secret is read with its echo off, for a
// signal's handler to put back.
termios terminal_before_secret{};
std::atomic<bool> echo_taken_away{false};

void RestoreEcho() {
  if (echo_taken_away.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_secret);
}

// Only tcsetattr() and the signal calls here: they are safe in a handler.
void RestoreEchoAtSignal(int signal_number) {
  RestoreEcho();
  raise(signal_number);  // delivered as the handler returns, with the default action back
}

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

std::optional<std::string> ReadSecretLine() {
  termios terminal{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal) != 0 || (terminal.c_lflag & ECHO) == 0) {
    return ReadLine();
  }
  terminal_before_secret = terminal;
  struct sigaction action {};
  action.sa_handler = RestoreEchoAtSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  std::array<struct sigaction, kEndingSignals.size()> before{};
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &action, &before[i]);
  echo_taken_away = true;
  terminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
  std::optional<std::string> line = ReadLine();
  RestoreEcho();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &before[i], nullptr);
  return line;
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

// What LeaveAtInterrupt asked for, written whole; read by the handler only
// while `interrupt_words_set` is.
std::string& InterruptWords() {
  static std::string words;
  return words;
}
std::atomic<bool> interrupt_words_set{false};

// Ctrl+C ends the program as before, the taskbar progress taken away first,
// then the words asked for. Only write() and the signal calls here: they are
// safe in a handler.
void LeaveAtInterruptSignal(int signal_number) {
  if (taskbar_shown.exchange(false)) WriteAll(STDOUT_FILENO, kTaskbarCleared);
  if (interrupt_words_set.exchange(false)) WriteAll(STDOUT_FILENO, InterruptWords());
  raise(signal_number);  // delivered as the handler returns, with the default action back
}

void HandleInterrupt() {
  struct sigaction action {};
  action.sa_handler = LeaveAtInterruptSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void ShowTitle(std::string_view title) { SetTitle(title); }

void ShowTaskbarProgress(std::optional<int> percent) {
  if (!TerminalTakesTaskbarProgress()) return;
  if (!taskbar_shown.exchange(true)) HandleInterrupt();
  // State 1 with the share, or 3: busy, no known end.
  const std::string sequence =
      percent ? "\033]9;4;1;" + std::to_string(*percent) + "\a" : std::string("\033]9;4;3;0\a");
  WriteAll(STDOUT_FILENO, sequence);
}

void ClearTaskbarProgress() {
  if (taskbar_shown.exchange(false)) WriteAll(STDOUT_FILENO, kTaskbarCleared);
}

void LeaveAtInterrupt(std::string_view title, std::string_view last_line) {
  interrupt_words_set = false;
  std::string& words = InterruptWords();
  words.clear();
  if (isatty(STDOUT_FILENO)) words.append("\033]0;").append(title).push_back('\a');
  // The output may have stopped inside a line.
  words.append("\n").append(last_line).push_back('\n');
  interrupt_words_set = true;
  HandleInterrupt();
}

void ForgetInterruptWords() { interrupt_words_set = false; }

void ClearScreen() {
  // Home, erase the display, erase the scrollback: what "cls" does.
  WriteAll(STDOUT_FILENO, "\033[H\033[2J\033[3J");
}

void WriteBytes(Stream stream, std::string_view bytes) {
  WriteAll(stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO, bytes);
}

std::string FileErrorText(int error_number) { return std::strerror(error_number); }

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace platform
