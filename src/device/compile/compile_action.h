#pragma once

// Menu choices 2 and 3 (RunCompile, device_actions.h): what they decide
// from what adb and the user said, each decision a plain function.

#include <optional>

#include "device/adb/adb_commands.h"
#include "device/phone/device_list.h"

// Which phones a compile runs on, from adb's list, before the user is asked.
struct CompileTarget {
  enum class Kind {
    kNoneUsable,  // several listed and none ready: each one's own trouble is named
    kAdbsOwn,     // no phone, or one adb cannot use: adb's own message says which
    kOne,         // one ready
    kAskUser,     // several ready: the user picks one or all
  };
  Kind kind;
  // kOne: how the phone is named to adb; nothing where it is the only one
  // listed (named, a phone beside others adb cannot use is the one it takes).
  Environment environment{};
};

CompileTarget TargetOf(const DeviceList& list);

// What follows the result screen, by the offer's letter the user typed.
enum class AfterResult { kBack, kGoOn, kPair, kUndo, kTimeStarts };

AfterResult AfterResultOf(std::optional<char> taken);
