#pragma once

// The few things Kestrova needs from the system it runs on. Implemented in
// one file per concern and system (console_, commands_, process_,
// command_pipes_, sound_ and more, each _posix.cpp or _win32.cpp); CMake
// picks the system's.
// Nothing outside this folder knows which system it is on.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// --- Console -------------------------------------------------------------
// All text is UTF-8 inside the program; the implementation makes it reach
// the console unchanged.

// Writes `text` followed by a line end; a text of several lines ("\n"
// between them) goes out in one write.
void WriteLine(std::string_view text);

// Reads one line from the console, without its line end ("\n" or "\r\n").
// Returns nothing once input has ended or can no longer be read. Keys typed
// on a console while commands ran answered no prompt on the screen:
// RunCommandLines drops them as the commands end. Input from a file or pipe
// is all read.
std::optional<std::string> ReadLine();

// Writes `question` as WriteLine does and reads the answer as ReadLine does,
// with the console not showing the keys typed (a secret the screen must not
// keep): the keys stop showing before the question does, so none typed once
// it is on the screen shows, and show again once the line is read, at the
// end of input, and when Ctrl+C ends the program meanwhile. Input from a
// file or pipe is read as by ReadLine.
std::optional<std::string> ReadSecretLine(std::string_view question);

// Waits up to `within` for a whole line to be typed; true once ReadLine
// would return at once (a line typed, or input ended), false when the time
// is up first. What was typed of a line so far stays for the next read.
// Input from a file or pipe is ready as soon as any of it is there.
bool WaitForLine(std::chrono::milliseconds within);

// Sets the console window's title (POSIX: only when stdout is a terminal).
void SetTitle(std::string_view title);

// Clears the console window.
void ClearScreen();

// The columns of the console the program writes to (POSIX: the terminal's;
// Windows: the console window's), asked each time, as the user may resize
// the window; 80 where there is none (output to a file or a pipe) or it
// cannot tell.
std::size_t ConsoleColumns();

// Ends the program with status 0, output flushed. Notification threads that
// are still playing end with it.
[[noreturn]] void EndProgram();

// --- Progress while a compile runs ----------------------------------------
// Each of these writes at once and starts no process, so a compile's output
// goes on passing through between them.

// Shows `title` as the console window's title (POSIX: only when stdout is a
// terminal, and between whole lines of what it shows).
void ShowTitle(std::string_view title);

// Taskbar progress, only where the terminal takes it (Windows Terminal, and
// terminals that announce it); elsewhere, a classic console above all, it
// would print the sequence. `percent` from 0 to 100, or nothing for busy
// with no known end.
void ShowTaskbarProgress(std::optional<int> percent);

// Takes the taskbar progress away, if any was shown. Ctrl+C takes it away
// too.
void ClearTaskbarProgress();

// While work that Ctrl+C would cut short runs: what Ctrl+C leaves on the
// console as it ends the program, `title` as the window's title again and
// `last_line` below what was shown. ForgetInterruptWords: Ctrl+C ends the
// program with nothing of this.
void LeaveAtInterrupt(std::string_view title, std::string_view last_line);
void ForgetInterruptWords();

// --- Command interpreter -------------------------------------------------

struct CommandStatus {
  int exit_code = 0;  // as the interpreter reports it
  // The interpreter could not find the command: its not-found status, and
  // the line's first word cannot be found as the interpreter looks it up
  // (a command that ran may pass on that status as its own).
  bool command_missing = false;
  // Set when the interpreter itself could not be started: the system's
  // reason. exit_code and command_missing then mean nothing.
  std::optional<std::string> not_started;
  // Its time limit (CommandLine) was up before it ended: it was ended, and
  // what it wrote may stop anywhere, inside a line too.
  bool timed_out = false;
};

// Whether the interpreter can run commands in the working directory at all
// (Windows: not in a network folder named by a UNC path).
bool CommandsCanRunHere();

// What the system tells about finding a command, for the next step when the
// interpreter cannot find one.
struct CommandSearch {
  // The interpreter looks in the working folder before the PATH (cmd.exe):
  // a program kept beside Kestrova is found when it is started there.
  bool working_folder_first;
  // The working folder lies inside the system's temporary folder, where
  // archive programs put a file opened straight from inside an archive.
  bool working_folder_in_temp;
};

CommandSearch DescribeCommandSearch();

// The two streams a command writes to.
enum class Stream { kOutput, kErrors };

struct CommandLine {
  std::string line;
  // Added to (or replacing in) this command's environment only.
  std::vector<std::pair<std::string, std::string>> environment;
  // A question that must not hold anything up: once this long has passed,
  // the command's process is ended and what it wrote so far is all there
  // is (its status is then not 0). Zero: no limit.
  std::chrono::milliseconds time_limit{0};
};

// Receives what the command at `index` wrote to `stream`, chunk by chunk, as
// it arrives; a chunk may end inside a line or a UTF-8 sequence.
using OutputSink = std::function<void(std::size_t index, Stream stream, std::string_view bytes)>;

// Runs the command lines at the same time, each through the interpreter in
// the working directory with the console's input, their output and errors
// read through pipes and handed to `sink` on this thread. Returns when every
// command's process has ended and what it wrote has been read (a process it
// left behind holding the pipes is not waited for): the statuses in order.
// Nothing of the program's but those three streams reaches a command.
std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink);

// Called on the same thread as the sink, once a second while the commands
// run, whether they print or not; not once they have ended. The commands'
// output is read on between two calls.
using Tick = std::function<void()>;

// As RunCommandLines, with `tick` called as it says.
std::vector<CommandStatus> RunCommandLines(const std::vector<CommandLine>& commands, const OutputSink& sink,
                                           const Tick& tick);

// As RunCommandLines, for questions asked in the background while other
// commands run: safe on any thread, and leaves the console alone (its
// input, mode and held output belong to the thread that runs the others).
std::vector<CommandStatus> RunCapturedCommands(const std::vector<CommandLine>& commands, const OutputSink& sink);

// A command to run when Ctrl+C (on Windows also Ctrl+Break or closing the
// window) ends the program, before it ends: while the program has left
// something outside it half done, say a phone in an app it opened. Waited
// for at most its time limit; its output goes to the console. Nothing: none,
// and Ctrl+C ends the program at once.
void RunAtInterrupt(std::optional<CommandLine> command);

// Writes bytes a command printed to the program's own output or error
// stream, unchanged (on a Windows console: as text, UTF-8 or else in the
// console's code page, a character split between two calls still whole).
void WriteBytes(Stream stream, std::string_view bytes);

// --- Drawing -------------------------------------------------------------

// Text in one of two colourings that hold whatever the console's own are:
// dark (black) on a light (white) ground, or light on dark.
struct ColouredText {
  std::string text;
  bool light_on_dark = false;

  bool operator==(const ColouredText&) const = default;
};

// Writes each line, its pieces in their colours, followed by a line end;
// the console's own colours come back before each line end (POSIX: only on
// a terminal; text to a file or pipe goes out plain).
void WriteColouredLines(const std::vector<std::vector<ColouredText>>& lines);

// The columns the console gives the half block "▄": Windows measures it on
// its console, where a font that draws it as wide as a Chinese character
// (a Chinese console's) gives it 2; 1 elsewhere.
std::size_t HalfBlockColumns();

// --- Network -------------------------------------------------------------

// Whether the system's firewall asks the user, the first time the program
// takes answers from the network, whether it may (Windows Defender
// Firewall); the screen that listens says what to answer.
bool FirewallAsksToListen();

// --- Randomness ----------------------------------------------------------

// Fills `bytes` from the system's random source for secrets (getrandom,
// BCryptGenRandom); false when the system gave none.
bool FillRandom(std::span<unsigned char> bytes);

// --- Environment ---------------------------------------------------------

// The value of one of the program's environment variables; nothing when it
// is not set or set to nothing.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// --- Files in the working directory --------------------------------------

// Reads a whole file; nothing if it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& name);

// Creates or truncates a file and writes `bytes` to it. Returns the system's
// reason when that fails, nothing on success.
std::optional<std::string> WriteWholeFile(const std::string& name, std::string_view bytes);

bool FileExists(const std::string& name);

// Removes a file, if it is there; a file that stays is left as it is.
void RemoveFile(const std::string& name);

// --- Sound ---------------------------------------------------------------

// Where a sound goes. Empty fields mean the system's default audio output;
// tests name a file-writing driver instead (libout123's "wav" and a path).
struct SoundOutput {
  std::string driver;
  std::string device;
};

// The output used when none is named: the system's default unless a test
// has set another, once, before any sound plays.
const SoundOutput& DefaultSoundOutput();
void SetDefaultSoundOutput(SoundOutput output);

// Plays an MP3 file once and returns when it has finished. Returns false if
// the file could not be opened, decoded or played; nothing is printed.
bool PlaySoundFile(const std::string& path, const SoundOutput& output = DefaultSoundOutput());

// --- The local network (multicast DNS) -------------------------------------

// An IPv4 network one of the PC's interfaces is on; addresses in host order
// (192.168.1.5 is 0xC0A80105).
struct Ipv4Network {
  std::uint32_t address = 0;  // the interface's own address
  std::uint32_t mask = 0;

  bool Contains(std::uint32_t other) const { return (other & mask) == (address & mask); }
};

// A datagram that came back, and the address it came from (host order).
struct Datagram {
  std::uint32_t from = 0;
  std::string bytes;
};

// A UDP socket on a port of the system's choosing for multicast DNS
// questions that ask for unicast answers: the answers come straight back to
// it, and nothing of the system's own mDNS service is used. A responder that
// multicasts its answer all the same is heard on port 5353 where that port
// can be shared; where it cannot, unicast answers are all there is.
class MulticastQuestions {
 public:
  // Opens the socket and finds the IPv4 interfaces that are up and have
  // multicast.
  MulticastQuestions();
  ~MulticastQuestions();
  MulticastQuestions(const MulticastQuestions&) = delete;
  MulticastQuestions& operator=(const MulticastQuestions&) = delete;

  // The system's reason when no question can go out: no socket, or no
  // IPv4 interface up with multicast. Nothing when they can.
  const std::optional<std::string>& failure() const;

  // The local networks of the interfaces the questions go out on.
  const std::vector<Ipv4Network>& networks() const;

  // Sends `message` to 224.0.0.251:5353 out of every one of those
  // interfaces. Whether it went out on at least one.
  bool Send(std::string_view message);

  // The next datagram from an address inside one of networks() (any other
  // is dropped unread), at most 9000 bytes of it; nothing once `until` has
  // passed.
  std::optional<Datagram> Receive(std::chrono::steady_clock::time_point until);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
