// Menu choice 1: the attached devices, as adb lists them, the phones ready
// to compile and the next step for a trouble it shows.

#include "check_connection.h"

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "device/adb/pair_support.h"
#include "device/adb/platform_facts.h"
#include "device/compile/holds_check.h"
#include "device/device_actions.h"
#include "device/launch/launch_action.h"
#include "device/screens/connection_verdict.h"
#include "device/screens/holds_screens.h"
#include "device/screens/start_time_screens.h"
#include "device/screens/wireless_screens.h"
#include "list_devices.h"

namespace {

// What is left of the last compile on each ready phone that had one.
std::vector<std::string> WhatHolds(CommandRunner& runner, const std::vector<DeviceRow>& ready) {
  if (ready.empty()) return {};
  std::vector<Environment> named;
  named.reserve(ready.size());
  for (const DeviceRow& phone : ready) named.push_back(NamePhone(phone));
  return HoldsLines(ready, AskHolds(runner, named));
}

}  // namespace

ChoiceOneOffer OfferBelowTheList(const DeviceList& list, const std::vector<AdbTrouble>& troubles) {
  if (PcSeesNoPhone(ListedTroubles(list, troubles))) return ChoiceOneOffer::kPair;
  if (OnePhoneReady(list)) return ChoiceOneOffer::kStartTimes;
  return ChoiceOneOffer::kNone;
}

void CheckConnection(const DeviceIo& io) {
  if (RefusedInThisFolder(io.console)) return;
  io.console.Clear();
  const DeviceListing listing = ShowDevices(io, ConnectionVerdict);
  WriteAll(io.console, WhatHolds(io.runner, ReadyPhones(listing.list)));
  io.console.WriteLine("");
  std::optional<Offer> offer;
  switch (OfferBelowTheList(listing.list, listing.troubles)) {
    case ChoiceOneOffer::kPair:
      // Where the adb in use cannot pair: what would make it possible instead.
      offer = WirelessOfferFor(AskPairSupport(io.runner));
      if (!offer) io.console.WriteLine(NoWirelessHere(AdbSearchHere()));
      break;
    case ChoiceOneOffer::kStartTimes: offer = StartTimesOffer(); break;
    case ChoiceOneOffer::kNone: break;
  }
  const std::optional<char> taken = PressEnterOrTake(io.console, offer);
  if (taken == kStartTimesLetter) TimeAppStarts(io, *OnePhoneReady(listing.list), StartMoment::kChecking);
  if (taken == kPairLetter) PairPhone(io);
}

void CheckConnection() { CheckConnection(RealDeviceIo()); }
