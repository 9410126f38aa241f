#pragma once

// Writing the screens of the menu actions on the console.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/screens/offer.h"
#include "platform/platform.h"

void WriteLines(std::initializer_list<std::string_view> lines);
void WriteAll(const std::vector<std::string>& lines);
// The end of every screen: Enter, then the next one starts on a clear console.
void PauseThenClear();

// The end of a screen that may offer a next action: the offer, the prompt,
// then the user's line, on a clear console after it. True when the user
// typed the offered letter (either case; blanks around it do not count);
// Enter alone, or anything else, goes back.
bool PressEnterOrTake(const std::optional<Offer>& offer);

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
