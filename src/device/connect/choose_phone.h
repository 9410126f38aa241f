#pragma once

// Which phones a compile runs on, when more than one is attached.

#include <string>
#include <vector>

#include "console/console.h"
#include "device/adb/command_runner.h"

#include "device/phone/device_list.h"
#include "device/screens/device_answer.h"

// The phones to choose from: none when the user named one in ANDROID_SERIAL
// (adb then takes that one) or adb cannot list them.
DeviceList PhonesToChooseFrom(CommandRunner& runner);

// Several phones attached, none of them ready: adb would only refuse, so
// each phone's own trouble is named instead, and wireless debugging is
// offered.
void ShowNoUsablePhone(Console& console, const std::vector<DeviceRow>& unusable);

// The user's answer to the list of ready phones; after an answer that
// matches nothing, the same list with the form expected. `held`: each
// phone's apps holding a compile, shown in its row (DeviceListScreen).
DeviceAnswer AskForPhones(Console& console, const std::vector<DeviceRow>& phones,
                          const std::vector<DeviceRow>& unusable, const std::vector<std::string>& held = {});
