#pragma once

// After a compile cut short: what to do, in order, and what the phone does
// meanwhile.

#include <cstddef>
#include <string>
#include <vector>

struct CutShort {
  bool all_phones = false;    // the compile ran on all phones at once
  std::size_t apps_left = 0;  // those R would compile; none: R is not offered
};

// Below the verdict, above the offer: that the phone may finish some apps by
// itself while it is away, then reconnect, wait until the computer sees the
// phone again, then R (the offer's line follows); without R, the menu.
std::vector<std::string> CutShortSteps(const CutShort& cut);
