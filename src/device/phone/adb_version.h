#pragma once

// What `adb version` tells of wireless debugging: `adb pair` came with
// Platform-Tools 30. adb names its release on a line of its own,
// "Version 33.0.3-8952118" (Google's), "Version 29.0.6-debian" (Debian's
// build of the same sources); older builds wrote only the build number
// ("Version 4986621", 28.0.0) or Android's release with Debian's epoch
// ("Version 1:8.1.0+r23-8", Debian 11), the oldest no such line at all.

#include <string_view>

enum class PairSupport {
  kCanPair,
  kTooOld,   // an adb without `adb pair`
  kUnknown,  // no words of adb's to tell by (adb missing, cut off)
};

PairSupport ReadAdbVersion(std::string_view output);
