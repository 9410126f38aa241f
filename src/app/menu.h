#pragma once

#include <string_view>

enum class Choice { kCheckConnection, kCompileEverything, kCompileSpeed, kHelp, kToggleSound, kInvalid };

// Blanks around the line do not matter; anything else does, exactly.
Choice ParseChoice(std::string_view line);

// Draws the menu and runs the chosen actions until console input ends.
void RunMenuLoop();
