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
#include "interrupt_posix.h"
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

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// While a secret is read with the terminal's echo off: its settings from
// before, and the ending signals' actions from before, for a signal's
// handler to put back.
termios terminal_before_secret{};
std::array<struct sigaction, kEndingSignals.size()> actions_before_secret{};
std::atomic<bool> echo_taken_away{false};

void RestoreEcho() {
  if (echo_taken_away.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_secret);
}

void RestoreEndingActions() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &actions_before_secret[i], nullptr);
  }
}

// Only tcsetattr() and the signal calls here: they are safe in a handler.
void RestoreEchoAtSignal(int signal_number) {
  RestoreEcho();
  RestoreEndingActions();
  raise(signal_number);  // delivered as the handler returns, to the action from before
}

// Turns the terminal's echo off, with the ending signals set to turn it on
// again; false where there is no echo to turn off.
bool TakeEchoAway() {
  termios terminal{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal) != 0 || (terminal.c_lflag & ECHO) == 0) {
    return false;
  }
  terminal_before_secret = terminal;
  struct sigaction action {};
  action.sa_handler = RestoreEchoAtSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction& before = actions_before_secret[i];
    sigaction(kEndingSignals[i], &action, &before);
    // A signal the program was started to ignore ends nothing: the echo
    // stays off through it.
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
      sigaction(kEndingSignals[i], &before, nullptr);
  }
  echo_taken_away = true;
  terminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
  return true;
}

}  // namespace

std::optional<std::string> ReadSecretLine(std::string_view question) {
  const bool echo_was_on = TakeEchoAway();
  WriteLine(question);
  std::optional<std::string> line = ReadLine();
  if (echo_was_on) {
    RestoreEcho();
    RestoreEndingActions();
  }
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

}  // namespace

namespace posix {

void LeaveWordsAtInterrupt() {
  if (taskbar_shown.exchange(false)) WriteAll(STDOUT_FILENO, kTaskbarCleared);
  if (interrupt_words_set.exchange(false)) WriteAll(STDOUT_FILENO, InterruptWords());
}

}  // namespace posix

void ShowTitle(std::string_view title) { SetTitle(title); }

void ShowTaskbarProgress(std::optional<int> percent) {
  if (!TerminalTakesTaskbarProgress()) return;
  posix::HandleInterrupt();
  taskbar_shown = true;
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
  posix::HandleInterrupt();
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
