#pragma once

// Menu choice 1 (CheckConnection, device_actions.h): adb's list, the verdict
// below it and the one next step it offers, decided from what adb listed.
// Wireless debugging ends on the same screen once the phone is connected.

#include <optional>
#include <string>
#include <vector>

#include "console/answer.h"
#include "device/device_io.h"
#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/adb_version.h"
#include "device/phone/device_list.h"

enum class ChoiceOneOffer {
  kNone,
  kPair,        // the computer sees no phone: wireless debugging
  kStartTimes,  // one phone ready: how fast its apps start
};

// `troubles`: those named in adb's errors.
ChoiceOneOffer OfferBelowTheList(const DeviceList& list, const std::vector<AdbTrouble>& troubles);

// Below the verdict: the offer, or where wireless debugging would be offered
// and the adb in use cannot pair (`support`), the line that says what would
// make it possible in its place.
struct NextStep {
  std::optional<Offer> offer;
  std::vector<std::string> lines;
};

NextStep NextStepFor(ChoiceOneOffer offer, PairSupport support, const AdbSearch& search);

// Choice 1's screen below what is shown already: adb's list, its verdict, the
// one next step and, for T, how fast the phone's apps start. `support`:
// whether the adb in use pairs, when known; else `adb version` is asked, only
// where wireless debugging would be offered. True when the user takes W.
bool ShowConnection(const DeviceIo& io, std::optional<PairSupport> support);
