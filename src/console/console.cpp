#include "console.h"

#include <utility>

#include "shared_screens.h"

void WriteLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) platform::WriteLine(line);
}

void WriteAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) platform::WriteLine(line);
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
  if (offer) platform::WriteLine(offer->line);
  platform::WriteLine(kPressEnter);
  const std::string line = ReadAnswer();
  platform::ClearScreen();
  if (!offer || !TypedLetter(line, offer->letter)) return std::nullopt;
  return offer->letter;
}

void ShowInvalidChoice() {
  platform::ClearScreen();
  WriteLines({kInvalidChoice, kPressEnter});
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
  WriteLines({kNeedsLocalFolder, kPressEnter});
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
