#pragma once

// Runs `adb devices -l`.

#include <string>
#include <vector>

#include "device/device_io.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/device_list.h"
#include "platform/platform.h"

// What `adb devices -l` came to: its status, its list and adb's troubles.
struct DeviceListing {
  platform::CommandStatus status;
  DeviceList list;
  std::vector<AdbTrouble> troubles;
};

// Its output is read, and shown on `show` as it comes when one is given.
DeviceListing ListDevices(CommandRunner& runner, Console* show = nullptr);

// Our lines below the list, from what it listed and adb's troubles.
using BelowTheList = std::vector<std::string> (*)(const DeviceList&, const std::vector<AdbTrouble>&);

// Shows `adb devices -l` as it comes, and below it why it could not run or
// else the lines `below` gives.
DeviceListing ShowDevices(const DeviceIo& io, BelowTheList below);
