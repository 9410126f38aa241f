/*
 * Runs adb's device list through AskPhones and turns the output into rows and troubles.
 * ListDevices does the asking and can echo the bytes as they arrive; ShowDevices builds on it,
 * always echoing, then adds the lines that explain the outcome.
 */
#include "list_devices.h"

#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "device/adb/adb_commands.h"
#include "device/adb/ask_phones.h"
#include "device/adb/platform_facts.h"
#include "device/screens/device_screens.h"

namespace {

// adb lists a few rows; more than this is no list worth reading.
constexpr std::size_t kMaxDeviceListBytes = std::size_t{1} << 20;

}  // namespace

DeviceListing ListDevices(CommandRunner& runner, Console* show) {
  const AdbQuestion question{.line = ListDevicesCommand(), .max_bytes = kMaxDeviceListBytes};
  std::optional<PassThrough> screen;
  platform::OutputSink watch;
  // Without a console `watch` stays empty. It refers to `screen`, which therefore has to outlive
  // the AskPhones call.
  if (show != nullptr) {
    screen.emplace(*show);
    watch = [&](std::size_t, platform::Stream stream, std::string_view bytes) { screen->Write(stream, bytes); };
  }
  // One empty environment means one run, with adb picking the phone itself, so the front answer is
  // the only one.
  PhoneAnswer answer = std::move(AskPhones(runner, question, {{}}, watch).front());
  if (screen) screen->EndLine();
  return {answer.status, ReadDeviceList(answer.output), std::move(answer.troubles)};
}

DeviceListing ShowDevices(const DeviceIo& io, BelowTheList below) {
  DeviceListing listing = ListDevices(io.runner, &io.console);
  if (listing.status.not_started) {
    io.console.WriteLine(InterpreterNotStarted(*listing.status.not_started));
  } else if (listing.status.command_missing) {
    WriteAll(io.console, AdbMissingLines(AdbSearchHere()));
  } else {
    // Reached whenever adb ran, even if it failed: `below` judges by the list and troubles, not
    // the status.
    WriteAll(io.console, below(listing.list, listing.troubles));
  }
  return listing;
}
