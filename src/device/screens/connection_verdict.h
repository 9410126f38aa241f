#pragma once

// Choice 1's verdict, below adb's list and its empty line.

#include <string>
#include <vector>

#include "device/phone/adb_trouble.h"
#include "device/phone/device_list.h"

// adb's own troubles (`adb_troubles`, as AdbTroubleReader gave them) and the
// first phone in trouble on the list, each once.
std::vector<AdbTrouble> ListedTroubles(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles);

// The next step for each of them.
std::vector<std::string> TroubleHints(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles);

// How many phones are ready to compile (adb's "device": connected and
// allowed), when any is; then TroubleHints.
std::vector<std::string> ConnectionVerdict(const DeviceList& list, const std::vector<AdbTrouble>& adb_troubles);
