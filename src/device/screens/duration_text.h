#pragma once

// Times a screen reports once they have passed.

#include <chrono>
#include <string>

// In the window title's words, "38 分 12 秒"; from an hour on "1 小时 5 分":
// past an hour the seconds say nothing, and the shorter form keeps the
// payoff's line within a row of the classic console.
std::string DurationText(std::chrono::seconds took);
