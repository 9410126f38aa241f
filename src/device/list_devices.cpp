/*
 * Runs adb's device list command once, echoing its output live if asked, and parses the collected
 * output into rows and the error stream into troubles.
 */
#include "list_devices.h"

#include <string>

#include "adb_commands.h"
#include "console.h"

namespace {

// adb lists a few rows; more than this is no list worth reading.
constexpr std::size_t kMaxDeviceListBytes = std::size_t{1} << 20;

}  // namespace

DeviceListing ListDevices(bool show) {
  PassThrough screen;
  std::string output;
  AdbTroubleReader troubles;
  const auto statuses = platform::RunCommandLines(
      {{kListDevices, {}}}, [&](std::size_t, platform::Stream stream, std::string_view bytes) {
        if (show) screen.Write(stream, bytes);
        if (stream == platform::Stream::kErrors) {
          troubles.Feed(bytes);
        } else if (output.size() < kMaxDeviceListBytes) {
          // Adds only what still fits: with 10 bytes of room, a 50-byte piece gives its first 10.
          // The size check above keeps this subtraction from wrapping.
          output.append(bytes.substr(0, kMaxDeviceListBytes - output.size()));
        }
      });
  if (show) screen.EndLine();
  return {statuses.front(), ReadDeviceList(output), troubles.Troubles()};
}
