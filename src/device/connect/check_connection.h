#pragma once

// Menu choice 1 (CheckConnection, device_actions.h): the one next step it
// offers below adb's list, decided from what adb listed.

#include <vector>

#include "device/phone/adb_trouble.h"
#include "device/phone/device_list.h"

enum class ChoiceOneOffer {
  kNone,
  kPair,        // the computer sees no phone: wireless debugging
  kStartTimes,  // one phone ready: how fast its apps start
};

// `troubles`: those named in adb's errors.
ChoiceOneOffer OfferBelowTheList(const DeviceList& list, const std::vector<AdbTrouble>& troubles);
