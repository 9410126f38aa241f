/*
 * Writes whole screens line by line, ends them with a wait for Enter and a cleared console, and
 * passes raw command output through while tracking whether a line is still open.
 */
#include "console.h"

#include <cctype>

#include "device/screens/answer.h"
#include "device/screens/device_screens.h"

void WriteLines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) platform::WriteLine(line);
}

void WriteAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) platform::WriteLine(line);
}

void PauseThenClear() {
  platform::WaitForEnter();
  platform::ClearScreen();
}

bool PressEnterOrTake(const std::optional<Offer>& offer) {
  if (offer) platform::WriteLine(offer->line);
  platform::WriteLine(kPressEnter);
  const std::optional<std::string> line = platform::ReadLine();
  if (!line) platform::EndProgram();  // nobody is left to answer
  platform::ClearScreen();
  const std::string_view answer = TrimBlanks(*line);
  const auto is_letter = [&](char letter) {
    // `letter` must be upper case, as only the answer is raised: " u " takes U, "uu" does not. The
    // cast keeps toupper defined for bytes above 127.
    return answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer.front())) == letter;
  };
  return offer && is_letter(offer->letter);
}

// True means the message was shown and Enter awaited: the caller just returns.
bool RefusedInThisFolder() {
  if (platform::CommandsCanRunHere()) return false;
  platform::ClearScreen();
  WriteLines({kNeedsLocalFolder, kPressEnter});
  PauseThenClear();
  return true;
}

void PassThrough::Write(platform::Stream stream, std::string_view bytes) {
  // An empty chunk has no last byte for back() to read.
  if (bytes.empty()) return;
  platform::WriteBytes(stream, bytes);
  at_line_start_ = bytes.back() == '\n';
}

void PassThrough::EndLine() const {
  if (!at_line_start_) platform::WriteLine("");
}
