/*
 * Keeps one battery per phone current from a thread of its own and picks the lowest to show. Watch
 * waits an interval, asks the phones with the mutex released, then stores the new levels under it;
 * Lowest reads the same list under that mutex.
 */
#include "battery_watch.h"

#include <string>
#include <utility>

#include "device/adb/ask_phones.h"

namespace {

// As before the compile: a phone busy compiling may answer slowly; one that
// does not answer in time keeps the level last read.
constexpr std::chrono::milliseconds kReadTimeLimit{5000};
constexpr std::size_t kMaxAnswerBytes = std::size_t{64} << 10;

std::vector<std::optional<Battery>> ReadBatteries(CommandRunner& runner, const std::vector<Environment>& phones) {
  const AdbQuestion question{
      .line = ReadBatteryCommand(), .time_limit = kReadTimeLimit, .max_bytes = kMaxAnswerBytes, .in_background = true};
  const std::vector<PhoneAnswer> answers = AskPhones(runner, question, phones);
  std::vector<std::optional<Battery>> batteries(phones.size());
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (!answers[i].InTime() || answers[i].status.exit_code != 0) continue;
    const Battery battery = ReadBattery(answers[i].output);
    // A reply without a level counts as no answer, so it cannot replace a known one.
    if (battery.percent) batteries[i] = battery;
  }
  return batteries;
}

}  // namespace

std::optional<BatteryShown> LowestBattery(const std::vector<Battery>& batteries) {
  std::optional<BatteryShown> lowest;
  for (const Battery& battery : batteries) {
    // On a tie the earlier phone stays: 40, 25, 25 gives the second.
    if (!battery.percent || (lowest && lowest->percent <= *battery.percent)) continue;
    lowest = BatteryShown{*battery.percent, battery.Charging()};
  }
  return lowest;
}

BatteryWatch::BatteryWatch(CommandRunner& runner, std::vector<Environment> phones, std::vector<Battery> known,
                           std::chrono::milliseconds interval)
    : runner_(runner), phones_(std::move(phones)), interval_(interval), batteries_(std::move(known)) {
  // One entry per phone, so Watch can store by phone index. This must come before the thread
  // starts.
  batteries_.resize(phones_.size());
  thread_ = std::thread(&BatteryWatch::Watch, this);
}

BatteryWatch::~BatteryWatch() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so Watch cannot miss it between testing stop_ and going to sleep.
    stop_ = true;
  }
  stop_asked_.notify_all();
  thread_.join();
}

std::optional<BatteryShown> BatteryWatch::Lowest() const {
  const std::lock_guard lock(mutex_);
  return LowestBattery(batteries_);
}

void BatteryWatch::Watch() {
  std::unique_lock lock(mutex_);
  // False after a full interval, which leads to a reading; true once stop_ is set, which ends the
  // thread without waiting the interval out.
  while (!stop_asked_.wait_for(lock, interval_, [this] { return stop_; })) {
    lock.unlock();
    std::vector<std::optional<Battery>> read = ReadBatteries(runner_, phones_);
    lock.lock();
    for (std::size_t i = 0; i < read.size(); ++i) {
      if (read[i]) batteries_[i] = *read[i];
    }
  }
}
