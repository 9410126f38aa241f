#pragma once

// What the menu's actions do with the console, handed to them (a test hands
// in its own), and the screen endings they share.

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "platform/platform.h"

// The console as the actions use it: lines written and read, a command's
// bytes passed on, the window's title and progress while work runs, and
// what Ctrl+C leaves on it meanwhile.
class Console {
 public:
  virtual ~Console() = default;

  virtual void WriteLine(std::string_view text) = 0;
  // A command's bytes, unchanged (platform::WriteBytes).
  virtual void WriteBytes(platform::Stream stream, std::string_view bytes) = 0;
  // Nothing once input has ended.
  virtual std::optional<std::string> ReadLine() = 0;
  // `question`, then a line read as ReadLine does, the keys typed not shown
  // from before the question shows (platform::ReadSecretLine).
  virtual std::optional<std::string> ReadSecretLine(std::string_view question) = 0;
  virtual void Clear() = 0;
  // Nobody is left to answer: the program ends (a test's console throws).
  [[noreturn]] virtual void EndProgram() = 0;

  virtual void ShowTitle(std::string_view title) = 0;
  virtual void ShowTaskbarProgress(std::optional<int> percent) = 0;
  virtual void ClearTaskbarProgress() = 0;
  // What Ctrl+C leaves while work it would cut short runs
  // (platform::LeaveAtInterrupt), and nothing again.
  virtual void LeaveAtInterrupt(std::string_view title, std::string_view last_line) = 0;
  virtual void ForgetInterruptWords() = 0;

  // Lines in fixed colours (platform::WriteColouredLines); a console
  // without colours writes their text.
  virtual void WriteColoured(const std::vector<std::vector<platform::ColouredText>>& lines) {
    for (const std::vector<platform::ColouredText>& line : lines) {
      std::string text;
      for (const platform::ColouredText& piece : line) text += piece.text;
      WriteLine(text);
    }
  }
  // The columns a half block "▄" takes (platform::HalfBlockColumns).
  virtual std::size_t HalfBlockColumns() { return 1; }
  // Whether a line can be read at once, waiting up to `within` for one
  // (platform::WaitForLine); a console whose lines are at hand always can.
  virtual bool WaitForLine(std::chrono::milliseconds /*within*/) { return true; }
};

// The program's own console (platform::). It lays out each line it writes
// for the window's width (LaidOut): a line that fits, as the program's
// fixed short texts all do, is written as it is. The menu, the
// help page's text and adb's output do not pass through it.
Console& RealConsole();

void WriteLines(Console& console, std::initializer_list<std::string_view> lines);
void WriteAll(Console& console, const std::vector<std::string>& lines);
// The user's next line. When input has ended there is nobody left to
// answer, so the program ends cleanly instead (Console::EndProgram).
std::string ReadAnswer(Console& console);
// `question` below what is on the console, then the user's answer as
// ReadAnswer reads it.
std::string AnswerTo(Console& console, std::string_view question);
// As AnswerTo, the keys typed not shown from before the question shows
// (Console::ReadSecretLine).
std::string SecretAnswerTo(Console& console, std::string_view question);

// The end of every screen: Enter, then the next one starts on a clear console.
void PauseThenClear(Console& console);

// The end of a screen that may offer a next action: the offer, "按 Enter
// 键以继续.", then the user's line, on a clear console after it. The
// offer's letter when the user typed it (TypedLetter); Enter alone goes
// back. Anything else is answered with what the screen takes, below it,
// and the same question again. Without an offer any line goes back.
std::optional<char> PressEnterOrTake(Console& console, const std::optional<Offer>& offer);

// An answer that matches nothing: said on a screen of its own.
void ShowInvalidChoice(Console& console);

// A file that could not be written (NotWrittenLines), below what is on the
// console; Enter, then a clear console.
void ShowNotWritten(Console& console, std::string what);

// The window's own title again, after a compile showed its progress there.
void RestoreWindowTitle(Console& console);

// Where the interpreter cannot run commands, says so and runs nothing.
bool RefusedInThisFolder(Console& console);

// Passes a command's bytes on to the screen unchanged; whatever is written
// after them begins on a line of its own.
class PassThrough {
 public:
  explicit PassThrough(Console& console) : console_(&console) {}

  void Write(platform::Stream stream, std::string_view bytes);
  void EndLine() const;
  // Whether what was written so far ends with a whole line.
  bool AtLineStart() const { return at_line_start_; }

 private:
  Console* console_;
  bool at_line_start_ = true;
};
