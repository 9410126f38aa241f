#pragma once

// Writing the menu's screens on the console and reading the user's answers.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "platform/platform.h"

// Lines of Kestrova's own, each laid out for the console's width
// (LaidOut). The menu, the help page and adb's output are written as they
// are.
void WriteOurLine(std::string_view line);
void WriteLines(std::initializer_list<std::string_view> lines);
void WriteAll(const std::vector<std::string>& lines);
// The user's next line. When input has ended there is nobody left to
// answer, so the program ends cleanly instead (platform::EndProgram).
std::string ReadAnswer();
// As ReadAnswer, the keys typed not shown (platform::ReadSecretLine).
std::string ReadSecretAnswer();

// The end of every screen: Enter, then the next one starts on a clear console.
void PauseThenClear();

// The end of a screen that may offer a next action: the offer, "按 Enter
// 键以继续.", then the user's line, on a clear console after it. The
// offer's letter when the user typed it (TypedLetter); Enter alone goes
// back. Anything else is answered with what the screen takes, below it,
// and the same question again. Without an offer any line goes back.
std::optional<char> PressEnterOrTake(const std::optional<Offer>& offer);

// An answer that matches nothing: said on a screen of its own.
void ShowInvalidChoice();

// A file that could not be written (NotWrittenLines), below what is on the
// console; Enter, then a clear console.
void ShowNotWritten(std::string what);

// The window's own title again, after a compile showed its progress there.
void RestoreWindowTitle();

// Where the interpreter cannot run commands, says so and runs nothing.
bool RefusedInThisFolder();

// Passes a command's bytes on to the screen unchanged; whatever is written
// after them begins on a line of its own.
class PassThrough {
 public:
  void Write(platform::Stream stream, std::string_view bytes);
  void EndLine() const;
  // Whether what was written so far ends with a whole line.
  bool AtLineStart() const { return at_line_start_; }

 private:
  bool at_line_start_ = true;
};
