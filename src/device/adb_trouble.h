#pragma once

// The connection troubles whose next step Kestrova can tell the user, read
// from what adb printed.

#include <optional>
#include <string>
#include <string_view>

#include "device_list.h"

enum class AdbTrouble { kNoDevice, kUnauthorized, kOffline, kMoreThanOne };

// From `adb devices -l`: no row at all under adb's header, else the first
// row (in adb's order) that is unauthorized or offline.
std::optional<AdbTrouble> ConnectionTrouble(const DeviceList& list);

// Watches adb's error stream, chunk by chunk, for the messages it gives for
// each trouble ("error: device offline", ...). Keeps only a few bytes.
class AdbTroubleReader {
 public:
  void Feed(std::string_view bytes);

  // The first trouble seen, if any.
  std::optional<AdbTrouble> Trouble() const { return trouble_; }

 private:
  std::optional<AdbTrouble> trouble_;
  std::string tail_;  // the end of what came before, so a message split between chunks is seen
};
