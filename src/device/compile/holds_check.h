#pragma once

// What still holds of a compile on each phone, from its packages and its
// record, asked of all phones at once, captured and never shown: before a
// compile and on choice 1. And what Kestrova learns of each phone's
// compiles while it runs.

#include <optional>
#include <vector>

#include "compiles_kept.h"
#include "device/adb/adb_commands.h"
#include "device/adb/command_runner.h"
#include "device/phone/compile_state.h"

// Nothing for a phone that did not list its packages or whose record could
// not be read: what holds there is not known.
std::vector<std::optional<PhoneHolds>> AskHolds(CommandRunner& runner, const std::vector<Environment>& phones);

// Each phone's compiles so far, for as long as the program runs.
CompilesKept& CompilesSoFar();
