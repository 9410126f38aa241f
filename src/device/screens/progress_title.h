#pragma once

// The window title while a compile runs, and how often it may change.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One phone's count so far: the apps reported, of all it will compile
// (nothing while that is not known).
struct PhoneProgress {
  std::size_t reported = 0;
  std::optional<std::size_t> total;
};

// A phone's battery, as last read while it compiles.
struct BatteryShown {
  int percent = 0;
  bool charging = false;
};

// The work the title names: a compile, or an undo (a compile of its own).
inline constexpr std::string_view kCompilingWork = "编译中";
inline constexpr std::string_view kUndoingWork = "撤销中";

// Room for the title: past it, several phones are summed instead of shown
// one by one. A console window shows about this much of its title.
inline constexpr std::size_t kTitleColumns = 100;

// The work first, so that a taskbar button shows it, and the program's name
// last, e.g.
// "WORK 37/212 (17%)  已用 6 分 12 秒  预计还需 21 分  电量 64% 充电中 - NAME",
// or "编译中 37" when the total is not known. Several phones are shown as
// "[1] 12/200 (6%) [2] 3/90 (3%)" when that fits in `columns`, else summed.
// A count never shows above its total; once it reaches it, "212/212 正在确认结果"
// takes the share's place. The time to go (MinutesToGo) and the battery
// follow once they are known, outside the room that decides between each
// phone and the sum.
std::string ProgressTitle(std::string_view program_name, const std::vector<PhoneProgress>& phones,
                          std::chrono::seconds elapsed, std::size_t columns = kTitleColumns,
                          std::optional<BatteryShown> battery = std::nullopt, std::string_view work = kCompilingWork);

// A time as the title counts it, "6 分 12 秒", in minutes however many.
std::string MinutesAndSeconds(std::chrono::seconds elapsed);

// The minutes still to go at the pace so far, rounded up: of the slowest
// phone, once each has reported at least 3 apps of a known total and 30 s
// have passed; nothing before.
std::optional<long long> MinutesToGo(const std::vector<PhoneProgress>& phones, std::chrono::seconds elapsed);

// The share of all phones together, below 100; nothing when a total is not
// known.
std::optional<int> ProgressPercent(const std::vector<PhoneProgress>& phones);

// Decides, from a monotonic clock, whether the title may change now: at
// most once an interval, however fast the phone's lines come.
class TitlePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{250};

  // True, and counted as a change, the first time and once an interval has
  // passed since the last change.
  bool Due(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_;
};
