#pragma once

// Which phones a compile runs on, when more than one is attached.

#include <vector>

#include "device/phone/device_list.h"
#include "device/screens/device_answer.h"

// The phones to choose from: none when the user named one in ANDROID_SERIAL
// (adb then takes that one) or adb cannot list them.
DeviceList PhonesToChooseFrom();

// Several phones attached, none of them ready: adb would only refuse, so
// each phone's own trouble is named instead, and wireless debugging is
// offered.
void ShowNoUsablePhone(const std::vector<DeviceRow>& unusable);

// The user's answer to the list of ready phones; the list comes back after
// an answer that matches nothing, once the invalid-choice screen has said so.
DeviceAnswer AskForPhones(const std::vector<DeviceRow>& phones, const std::vector<DeviceRow>& unusable);
