#include "console.h"

#include <utility>

#include "line_layout.h"
#include "shared_screens.h"

void WriteOurLine(std::string_view line) { platform::WriteLine(LaidOutText(line, platform::ConsoleColumns())); }

void WriteLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) WriteOurLine(line);
}

void WriteAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteOurLine(line);
}

std::string ReadAnswer() {
  std::optional<std::string> line = platform::ReadLine();
  if (!line) platform::EndProgram();
  return std::move(*line);
}

std::string ReadSecretAnswer() {
  std::optional<std::string> line = platform::ReadSecretLine();
  if (!line) platform::EndProgram();
  return std::move(*line);
}

void PauseThenClear() {
  ReadAnswer();
  platform::ClearScreen();
}

std::optional<char> PressEnterOrTake(const std::optional<Offer>& offer) {
  while (true) {
    if (offer) WriteOurLine(offer->line);
    platform::WriteLine(kPressEnter);
    const std::string line = ReadAnswer();
    const bool taken = offer && TypedLetter(line, offer->letter);
    if (!offer || taken || TypedNothing(line)) {
      platform::ClearScreen();
      if (!taken) return std::nullopt;
      return offer->letter;
    }
    WriteOurLine(OnlyLetterOrEnter(offer->letter));
  }
}

void ShowInvalidChoice() {
  platform::ClearScreen();
  platform::WriteLine(kInvalidChoice);
  platform::WriteLine(kPressEnter);
  PauseThenClear();
}

void ShowNotWritten(std::string what) {
  WriteAll(NotWrittenLines(std::move(what)));
  platform::WriteLine(kPressEnter);
  PauseThenClear();
}

void RestoreWindowTitle() { platform::ShowTitle(kWindowTitle); }

bool RefusedInThisFolder() {
  if (platform::CommandsCanRunHere()) return false;
  platform::ClearScreen();
  WriteOurLine(kNeedsLocalFolder);
  platform::WriteLine(kPressEnter);
  PauseThenClear();
  return true;
}

void PassThrough::Write(platform::Stream stream, std::string_view bytes) {
  if (bytes.empty()) return;
  platform::WriteBytes(stream, bytes);
  at_line_start_ = bytes.back() == '\n';
}

void PassThrough::EndLine() const {
  if (!at_line_start_) platform::WriteLine("");
}
