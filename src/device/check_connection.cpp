// Menu choice 1: the attached devices, as adb lists them, and the next step
// for a trouble it shows.

#include <algorithm>
#include <vector>

#include "console.h"
#include "device/screens/device_screens.h"
#include "device_actions.h"
#include "list_devices.h"

namespace {

// adb's own troubles first, then the first phone in trouble on its list.
std::vector<AdbTrouble> ListingTroubles(const DeviceListing& listing) {
  std::vector<AdbTrouble> troubles = listing.troubles;
  const auto trouble = ConnectionTrouble(listing.list);
  if (trouble && std::find(troubles.begin(), troubles.end(), *trouble) == troubles.end()) troubles.push_back(*trouble);
  return troubles;
}

}  // namespace

void CheckConnection() {
  if (RefusedInThisFolder()) return;
  platform::ClearScreen();
  const DeviceListing listing = ListDevices(true);
  if (listing.status.not_started) {
    platform::WriteLine(InterpreterNotStarted(*listing.status.not_started));
  } else if (listing.status.command_missing) {
    WriteAll(AdbMissingLines(platform::DescribeCommandSearch()));
  } else {
    for (const AdbTrouble trouble : ListingTroubles(listing)) platform::WriteLine(TroubleHint(trouble));
  }
  WriteLines({"", kPressEnter});
  PauseThenClear();
}
