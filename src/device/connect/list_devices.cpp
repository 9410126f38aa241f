#include "list_devices.h"

#include <string>

#include "console/console.h"
#include "device/adb/adb_commands.h"
#include "device/adb/capture.h"
#include "device/adb/platform_facts.h"
#include "device/screens/device_screens.h"

namespace {

// adb lists a few rows; more than this is no list worth reading.
constexpr std::size_t kMaxDeviceListBytes = std::size_t{1} << 20;

}  // namespace

DeviceListing ListDevices(bool show) {
  PassThrough screen;
  Capture output(kMaxDeviceListBytes);
  AdbTroubleReader troubles;
  const auto statuses = platform::RunCommandLines({{kListDevices, {}}},
                                                  [&](std::size_t, platform::Stream stream, std::string_view bytes) {
                                                    if (show) screen.Write(stream, bytes);
                                                    if (stream == platform::Stream::kErrors) {
                                                      troubles.Feed(bytes);
                                                    } else {
                                                      output.Add(bytes);
                                                    }
                                                  });
  if (show) screen.EndLine();
  return {statuses.front(), ReadDeviceList(output.Text()), troubles.Troubles()};
}

DeviceListing ShowDevices(BelowTheList below) {
  DeviceListing listing = ListDevices(true);
  if (listing.status.not_started) {
    WriteOurLine(InterpreterNotStarted(*listing.status.not_started));
  } else if (listing.status.command_missing) {
    WriteAll(AdbMissingLines(AdbSearchHere()));
  } else {
    WriteAll(below(listing.list, listing.troubles));
  }
  return listing;
}
