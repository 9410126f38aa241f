// Menu choice 1: the attached devices, as adb lists them, the phones ready
// to compile and the next step for a trouble it shows.

#include <string>

#include "console/console.h"
#include "device/adb/pair_support.h"
#include "device/adb/platform_facts.h"
#include "device/device_actions.h"
#include "device/launch/launch_action.h"
#include "device/screens/connection_verdict.h"
#include "device/screens/start_time_screens.h"
#include "device/screens/wireless_screens.h"
#include "list_devices.h"

void CheckConnection(const DeviceIo& io) {
  if (RefusedInThisFolder(io.console)) return;
  io.console.Clear();
  const DeviceListing listing = ShowDevices(io, ConnectionVerdict);
  io.console.WriteLine("");
  const bool none_seen = PcSeesNoPhone(ListedTroubles(listing.list, listing.troubles));
  std::optional<Offer> offer;
  if (none_seen) {
    offer = WirelessOfferFor(AskPairSupport(io.runner));
    if (!offer) io.console.WriteLine(NoWirelessHere(AdbSearchHere()));
  }
  const std::optional<Environment> phone = OnePhoneReady(listing.list);
  if (!offer && phone && CanTimeAppStarts(*phone)) offer = StartTimesOffer();
  const std::optional<char> taken = PressEnterOrTake(io.console, offer);
  if (taken == kStartTimesLetter) TimeAppStarts(io, *phone, StartMoment::kChecking);
  if (taken == kPairLetter) PairPhone(io);
}

void CheckConnection() { CheckConnection(RealDeviceIo()); }
