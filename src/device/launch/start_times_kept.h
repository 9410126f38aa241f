#pragma once

// Each phone's first measurement of how fast its apps start, kept by serial
// until the program ends, so a later one (after a compile above all) is
// set beside it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "device/phone/start_times.h"

// An app as it is timed: its package and the launcher activity resolved for
// it, both checked.
struct TimedApp {
  std::string app;
  std::string component;
};

struct KeptStartTimes {
  std::vector<TimedApp> apps;          // timed again the same each time
  std::vector<AppStartTimes> figures;  // those that started
  bool after_compile = false;          // taken right after a compile
};

class StartTimesKept {
 public:
  // Nothing when the phone has not been measured yet.
  const KeptStartTimes* Find(const std::string& serial) const {
    const auto kept = by_serial_.find(serial);
    return kept != by_serial_.end() ? &kept->second : nullptr;
  }
  // The first measurement of a phone stays; later ones are only shown.
  void KeepFirst(const std::string& serial, KeptStartTimes&& times) {
    by_serial_.try_emplace(serial, std::move(times));
  }

 private:
  std::map<std::string, KeptStartTimes> by_serial_;
};
