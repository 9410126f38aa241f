#pragma once

// The lines that say how a compile on one phone ended when it did not
// succeed, and the offer of going on with what it left.

#include <cstddef>
#include <string>
#include <vector>

#include "device/phone/adb_search.h"
#include "device/phone/phone_run.h"

// Why the compile did not succeed, a line each: the failed apps, or else
// what the command interpreter or the phone reported, then the next step
// for each trouble adb named; or how far a compile cut short got and what to
// do; or the apps the phone's record shows not compiled. Empty when it
// succeeded. `search`: where a missing adb was looked for.
std::vector<std::string> FailureLines(const CompileResult& result, const AdbSearch& search);

// The line that offers going on with `count` apps, by how the compile ended.
std::string GoOnOfferFor(CompileVerdict verdict, std::size_t count);
