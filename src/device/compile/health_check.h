#pragma once

// Before an hour-long compile: each phone's free space, battery and heat,
// asked all at once, captured and never shown. A phone at risk is named on
// a warning screen that asks whether to compile anyway; a phone that cannot
// answer (older Android, a field missing, no answer in time) holds nothing up.

#include <cstddef>
#include <optional>
#include <vector>

#include "device/adb/adb_commands.h"
#include "device/device_io.h"
#include "device/phone/phone_health.h"

// Each phone's answer, all at once; nothing known of one that did not answer.
std::vector<PhoneHealth> AskPhoneHealth(CommandRunner& runner, const std::vector<Environment>& phones);

// Each phone's free space on /data, all at once: after a compile.
std::vector<std::optional<DiskSpace>> AskFreeSpace(CommandRunner& runner, const std::vector<Environment>& phones);

// A phone about to compile: its number in the list of phones, its row, and
// how it is named to adb.
struct PhoneToCheck {
  std::size_t number;
  DeviceRow row;
  Environment environment;
};

// Asks the phones and, when any is at risk, shows the warning: their health
// when the compile goes ahead (no risk, or the user typed Y), nothing when
// the user went back to the menu.
std::optional<std::vector<PhoneHealth>> CheckBeforeCompile(const DeviceIo& io, const std::vector<PhoneToCheck>& phones);
