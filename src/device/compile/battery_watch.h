#pragma once

// The phones' batteries while they compile: known from the check before
// the compile, read again in the background now and then, so that a
// phone's lines are never held up by the question.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "device/adb/adb_commands.h"
#include "device/adb/command_runner.h"
#include "device/phone/phone_health.h"
#include "device/screens/progress_title.h"

class BatteryWatch {
 public:
  static constexpr std::chrono::minutes kInterval{2};

  // `phones`: how each phone is named to adb; `known`: each one's battery as
  // last read (empty: none known). Reads again every `interval` from now,
  // in the background through `runner`.
  BatteryWatch(CommandRunner& runner, std::vector<Environment> phones, std::vector<Battery> known,
               std::chrono::milliseconds interval = kInterval);
  BatteryWatch(const BatteryWatch&) = delete;
  BatteryWatch& operator=(const BatteryWatch&) = delete;
  // Waits for a reading under way, which its time limit keeps short.
  ~BatteryWatch();

  // The lowest battery of the phones, as last read: the one that runs out
  // first; nothing while none is known.
  std::optional<BatteryShown> Lowest() const;

 private:
  void Watch();

  CommandRunner& runner_;
  std::vector<Environment> phones_;
  std::chrono::milliseconds interval_;
  mutable std::mutex mutex_;
  std::condition_variable stop_asked_;
  bool stop_ = false;
  std::vector<Battery> batteries_;  // under mutex_
  std::thread thread_;
};

// The lowest of the batteries whose level is known.
std::optional<BatteryShown> LowestBattery(const std::vector<Battery>& batteries);
