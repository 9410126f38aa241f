// Menu choice 1: the attached devices, as adb lists them, the phones ready
// to compile and the next step for a trouble it shows.

#include "check_connection.h"

#include <optional>
#include <string>
#include <utility>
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
  // With no ready phone nothing is asked and no line is added.
  if (ready.empty()) return {};
  std::vector<Environment> named;
  named.reserve(ready.size());
  // Kept in the order of `ready`: HoldsLines gets the rows and the answers side by side.
  for (const DeviceRow& phone : ready) named.push_back(NamePhone(phone));
  return HoldsLines(ready, AskHolds(runner, named));
}

}  // namespace

// Pairing is tested first, so it wins over start times; a list that meets neither test gets no
// offer.
ChoiceOneOffer OfferBelowTheList(const DeviceList& list, const std::vector<AdbTrouble>& troubles) {
  if (PcSeesNoPhone(ListedTroubles(list, troubles))) return ChoiceOneOffer::kPair;
  if (OnePhoneReady(list)) return ChoiceOneOffer::kStartTimes;
  return ChoiceOneOffer::kNone;
}

NextStep NextStepFor(ChoiceOneOffer offer, PairSupport support, const AdbSearch& search) {
  switch (offer) {
    case ChoiceOneOffer::kPair:
      // An adb that cannot pair yields no offer here, and the line below takes its place: the user
      // gets one or the other.
      if (std::optional<Offer> wireless = WirelessOfferFor(support)) return {std::move(wireless), {}};
      return {std::nullopt, {NoWirelessHere(search)}};
    case ChoiceOneOffer::kStartTimes: return {StartTimesOffer(), {}};
    case ChoiceOneOffer::kNone: break;
  }
  return {};
}

bool ShowConnection(const DeviceIo& io, std::optional<PairSupport> support) {
  const DeviceListing listing = ShowDevices(io, ConnectionVerdict);
  WriteAll(io.console, WhatHolds(io.runner, ReadyPhones(listing.list)));
  io.console.WriteLine("");
  const ChoiceOneOffer offer = OfferBelowTheList(listing.list, listing.troubles);
  // Asked only where pairing would be offered and the caller did not say; after a pairing the
  // caller passes kCanPair, so this is skipped.
  if (offer == ChoiceOneOffer::kPair && !support) support = AskPairSupport(io.runner);
  // kUnknown stands in when nothing was asked, which NextStepFor ignores for the other offers.
  const NextStep next = NextStepFor(offer, support.value_or(PairSupport::kUnknown), AdbSearchHere());
  WriteAll(io.console, next.lines);
  const std::optional<char> taken = PressEnterOrTake(io.console, next.offer);
  // T comes only with kStartTimes, chosen because OnePhoneReady found a phone in this same list,
  // so the dereference holds.
  if (taken == kStartTimesLetter) TimeAppStarts(io, *OnePhoneReady(listing.list), StartMoment::kChecking);
  // Handed back, not acted on: PairPhone's loop also ends on this screen and takes true as another
  // round, so pairing from here would nest the two.
  return taken == kPairLetter;
}

void CheckConnection(const DeviceIo& io) {
  if (RefusedInThisFolder(io.console)) return;
  io.console.Clear();
  if (ShowConnection(io, std::nullopt)) PairPhone(io);
}

void CheckConnection() { CheckConnection(RealDeviceIo()); }
