// Menu choice 1: the attached devices, as adb lists them, the phones ready
// to compile and the next step for a trouble it shows.

#include <string>

#include "console/console.h"
#include "device/device_actions.h"
#include "device/screens/connection_verdict.h"
#include "device/screens/wireless_screens.h"
#include "list_devices.h"

void CheckConnection() {
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  const DeviceListing listing = ShowDevices(ConnectionVerdict);
  platform::WriteLine("");
  const bool none_seen = PcSeesNoPhone(ListedTroubles(listing.list, listing.troubles));
  const std::optional<Offer> offer = none_seen ? std::optional<Offer>(WirelessOffer()) : std::nullopt;
  if (PressEnterOrTake(offer)) PairPhone();
}
