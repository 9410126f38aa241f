#pragma once

// Timing how fast a phone's apps start (T): offered on choice 1 with one
// phone ready and on the screen of a compile on one phone that ended well.
// Nothing is opened on the phone until the user has typed T and then Y.

#include <optional>
#include <string_view>

#include "device/adb/adb_commands.h"
#include "device/adb/console.h"
#include "device/screens/start_time_screens.h"

// The one phone adb lists as ready, named by serial; nothing when none is
// or several are.
std::optional<Environment> OnePhoneReady(const DeviceList& list);

// The offer for the phone that `phone` names by serial; nothing when it
// names none (the timing keeps each phone's figures by serial).
std::optional<Offer> StartTimesOffer(const Environment& phone);

// T was typed: up to five of the user's apps, named before anything is
// opened, each started cold three times once the user typed Y; the
// figures, beside the phone's first ones when it was measured before.
// While it runs the window title is `program_title` followed by the app
// and run; afterwards `program_title` again.
void TimeAppStarts(const Environment& phone, StartMoment moment, std::string_view program_title);
