#pragma once

// Timing how fast a phone's apps start (T): offered on choice 1 with one
// phone ready and on the screen of a compile on one phone that ended well.
// Nothing is opened on the phone until the user has typed T and then Y.

#include <optional>
#include <string_view>

#include "device/adb/adb_commands.h"
#include "device/device_io.h"
#include "device/phone/device_list.h"
#include "device/phone/launch_lines.h"
#include "device/screens/start_time_screens.h"

// How one timed cold start went, from what `am start -W -S` reported and
// whether its time limit cut it off.
struct StartClass {
  enum class Kind {
    kStarted,  // a cold start, `millis` long
    kGone,     // nothing of am's came back: the phone went away from adb
    kNotCold,  // not started from scratch: the lock screen is up
    kTooLong,  // the phone gave up on it, or its time limit did
    kFailed,   // the app did not start
  };
  Kind kind;
  int millis = 0;
};

StartClass ClassifyStart(const LaunchRun& launch, bool cut_off);

// The one phone adb lists as ready, named by serial; nothing when none is
// or several are.
std::optional<Environment> OnePhoneReady(const DeviceList& list);

// T was typed: up to five of the user's apps, named before anything is
// opened, each started cold three times once the user typed Y; the
// figures, beside the phone's first ones when it was measured before.
// While it runs the window title names the app and run; afterwards it is
// the program's own again.
void TimeAppStarts(const DeviceIo& io, const Environment& phone, StartMoment moment);
