// POSIX side of the platform layer: a UTF-8 terminal, /bin/sh as the
// command interpreter, libmpg123 + libout123 for the completion sound.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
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

}  // namespace

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  WriteAll(line);
}

std::optional<std::string> ReadLine() {
  static std::string pending;  // read from stdin, not yet handed out as a line
  return NextLine(pending, ReadMoreInput);
}

void SetTitle(std::string_view title) {
  if (!isatty(STDOUT_FILENO)) return;
  std::string sequence = "\033]0;";
  sequence.append(title).push_back('\a');
  WriteAll(sequence);
}

void ClearScreen() {
  // Home, erase the display, erase the scrollback: what "cls" does.
  WriteAll("\033[H\033[2J\033[3J");
}

// Any folder a POSIX shell can be started in is one it can run commands in.
bool CommandsCanRunHere() { return true; }

CommandStatus RunCommandLine(const std::string& line) {
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  pid_t child;
  // The child keeps the default signal dispositions, so Ctrl+C reaches both
  // it and this program, and ends both, as the console does on Windows.
  if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return {kShellCommandNotFound, true};
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {-1, false};
  }
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {exit_code, exit_code == kShellCommandNotFound};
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

}  // namespace platform
