#pragma once

// Plain causes first: where Kestrova knows why nothing was compiled, its
// first line says so in Chinese, then the one next step. An exit status is
// for a cause that is not known.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"

inline constexpr std::string_view kRestartComputerStep = "请重新启动电脑, 然后再试一次.";

// What is known of a compile that may have compiled nothing.
struct WhyNothingCompiled {
  std::optional<std::string> not_started;  // the system's reason the command interpreter did not start
  bool adb_missing = false;                // the interpreter found no adb
  AdbSearch search{};                      // where it looked for adb
  std::vector<AdbTrouble> troubles;        // as adb named them (AdbTroubleReader)
  std::size_t apps_reported = 0;           // by the phone (HowFar::apps): then something may have been compiled
};

// The cause with "没有编译任何应用", then the next step; nothing when the
// phone reported an app or the cause is not known (another adb alone names
// no cause of that: it may have cut the link after the compile started).
std::optional<std::vector<std::string>> NothingCompiledLines(const WhyNothingCompiled& why);
