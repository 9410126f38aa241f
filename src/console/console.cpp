/*
 * Binds the Console interface to the platform functions and builds the shared questions and screen
 * endings on that interface. Answers come in through ReadAnswer or SecretAnswerTo, which end the
 * program once input has ended, so their callers need no check for a missing line. The screen
 * endings wait for a line and then clear, which gives the next screen an empty console.
 */
#include "console.h"

#include <utility>

#include "line_layout.h"
#include "shared_screens.h"

namespace {

class PlatformConsole final : public Console {
 public:
  // Laid out for the window as it is now: the user may have resized it.
  void WriteLine(std::string_view text) override { platform::WriteLine(LaidOutText(text, platform::ConsoleColumns())); }
  void WriteBytes(platform::Stream stream, std::string_view bytes) override { platform::WriteBytes(stream, bytes); }
  std::optional<std::string> ReadLine() override { return platform::ReadLine(); }
  std::optional<std::string> ReadSecretLine(std::string_view question) override {
    return platform::ReadSecretLine(LaidOutText(question, platform::ConsoleColumns()));
  }
  void Clear() override { platform::ClearScreen(); }
  [[noreturn]] void EndProgram() override { platform::EndProgram(); }
  void ShowTitle(std::string_view title) override { platform::ShowTitle(title); }
  void ShowTaskbarProgress(std::optional<int> percent) override { platform::ShowTaskbarProgress(percent); }
  void ClearTaskbarProgress() override { platform::ClearTaskbarProgress(); }
  void LeaveAtInterrupt(std::string_view title, std::string_view last_line) override {
    platform::LeaveAtInterrupt(title, last_line);
  }
  void ForgetInterruptWords() override { platform::ForgetInterruptWords(); }
  void WriteColoured(const std::vector<std::vector<platform::ColouredText>>& lines) override {
    platform::WriteColouredLines(lines);
  }
  std::size_t HalfBlockColumns() override { return platform::HalfBlockColumns(); }
  bool WaitForLine(std::chrono::milliseconds within) override { return platform::WaitForLine(within); }
};

}  // namespace

// Built on the first call and kept until the program exits, so the reference can be held.
Console& RealConsole() {
  static PlatformConsole console;
  return console;
}

void WriteLines(Console& console, std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) console.WriteLine(line);
}

void WriteAll(Console& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console.WriteLine(line);
}

std::string ReadAnswer(Console& console) {
  std::optional<std::string> line = console.ReadLine();
  // EndProgram does not return, so the dereference below is reached only with a line in hand.
  if (!line) console.EndProgram();
  return std::move(*line);
}

std::string AnswerTo(Console& console, std::string_view question) {
  console.WriteLine(question);
  return ReadAnswer(console);
}

std::string SecretAnswerTo(Console& console, std::string_view question) {
  std::optional<std::string> line = console.ReadSecretLine(question);
  if (!line) console.EndProgram();
  return std::move(*line);
}

// Prints no prompt itself: callers write kPressEnter first. The text of the line read is dropped.
void PauseThenClear(Console& console) {
  ReadAnswer(console);
  console.Clear();
}

std::optional<char> PressEnterOrTake(Console& console, const std::optional<Offer>& offer) {
  while (true) {
    if (offer) console.WriteLine(offer->line);
    console.WriteLine(kPressEnter);
    const std::string line = ReadAnswer(console);
    const bool taken = offer && TypedLetter(line, offer->letter);
    // With the letter R offered, "r" returns 'R', an empty line returns nothing, and "x" goes
    // round again. Without an offer the first test already ends the loop, so the code below it can
    // read the offer's letter.
    if (!offer || taken || TypedNothing(line)) {
      console.Clear();
      if (!taken) return std::nullopt;
      return offer->letter;
    }
    console.WriteLine(OnlyLetterOrEnter(offer->letter));
  }
}

void ShowInvalidChoice(Console& console) {
  console.Clear();
  WriteLines(console, {kInvalidChoice, kPressEnter});
  PauseThenClear(console);
}

void ShowNotWritten(Console& console, std::string what) {
  WriteAll(console, NotWrittenLines(std::move(what)));
  console.WriteLine(kPressEnter);
  PauseThenClear(console);
}

void RestoreWindowTitle(Console& console) { console.ShowTitle(kWindowTitle); }

// True means the refusal was shown and answered, so the caller only has to stop; false leaves the
// console untouched.
bool RefusedInThisFolder(Console& console) {
  if (platform::CommandsCanRunHere()) return false;
  console.Clear();
  WriteLines(console, {kNeedsLocalFolder, kPressEnter});
  PauseThenClear(console);
  return true;
}

void PassThrough::Write(platform::Stream stream, std::string_view bytes) {
  // back() needs at least one byte, and an empty write leaves the line position as it was.
  if (bytes.empty()) return;
  console_->WriteBytes(stream, bytes);
  // Both streams share this flag: after "50%" it is false, after "done\n" it is true.
  at_line_start_ = bytes.back() == '\n';
}

void PassThrough::EndLine() const {
  if (!at_line_start_) console_->WriteLine("");
}
