#pragma once

// The connection troubles whose next step Kestrova can tell the user, read
// from what adb printed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device_list.h"

// kOtherAdb: another adb (a phone-manager program's) runs a server of another
// version, and each adb kills the other's server in turn.
enum class AdbTrouble { kNoDevice, kUnauthorized, kOffline, kMoreThanOne, kOtherAdb };

// From `adb devices -l`: no row at all under adb's header, else the first
// row (in adb's order) that is unauthorized or offline.
std::optional<AdbTrouble> ConnectionTrouble(const DeviceList& list);

// Watches adb's error stream, chunk by chunk, for the messages it gives for
// each trouble ("error: device offline", ...). Keeps only a few bytes.
class AdbTroubleReader {
 public:
  void Feed(std::string_view bytes);

  // What was seen, each once: another adb first, as the likely cause of
  // what follows, then the first trouble with the phone's connection.
  std::vector<AdbTrouble> Troubles() const;

 private:
  std::optional<AdbTrouble> connection_;
  bool other_adb_ = false;
  std::string tail_;  // the end of what came before, so a message split between chunks is seen
};
