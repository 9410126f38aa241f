#pragma once

// One next action a screen offers above "按 Enter 键以继续.": its line, and
// the letter that takes it.

#include <string>

struct Offer {
  std::string line;
  char letter;
};
