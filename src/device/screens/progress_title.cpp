#include "progress_title.h"

#include <algorithm>

#include "console/line_layout.h"

namespace {

// Between the work and the program's name, which comes last: a taskbar
// button shows only the title's start.
constexpr std::string_view kBeforeProgram = " - ";
// Every app reported: what is left is the phone's last words and Kestrova's
// check of them, no share to count.
constexpr std::string_view kConfirming = " 正在确认结果";
constexpr int kBelowTheEnd = 99;
// Before this the pace says little: the first apps are often the system's
// small ones, and the phone warms up.
constexpr std::chrono::seconds kPaceKnownAfter{30};
constexpr std::size_t kPaceKnownAfterApps = 3;

// A total of no apps is no total the share could be taken of.
std::optional<std::size_t> KnownTotal(const PhoneProgress& phone) {
  if (!phone.total || *phone.total == 0) return std::nullopt;
  return phone.total;
}

int Percent(std::size_t reported, std::size_t total) {
  return static_cast<int>(std::min<std::size_t>(kBelowTheEnd, reported * 100 / total));
}

// "37/212 (17%)", "212/212 正在确认结果" once all are reported, or "37"
// without a total.
std::string Count(const PhoneProgress& phone) {
  const auto total = KnownTotal(phone);
  if (!total) return std::to_string(phone.reported);
  const std::size_t reported = std::min(phone.reported, *total);
  const std::string count = std::to_string(reported) + "/" + std::to_string(*total);
  if (reported == *total) return count + std::string(kConfirming);
  return count + " (" + std::to_string(Percent(reported, *total)) + "%)";
}

// All phones as one: nothing is known of the total unless it is of each.
PhoneProgress Sum(const std::vector<PhoneProgress>& phones) {
  PhoneProgress sum{0, std::size_t{0}};
  for (const PhoneProgress& phone : phones) {
    const auto total = KnownTotal(phone);
    sum.reported += total ? std::min(phone.reported, *total) : phone.reported;
    if (sum.total && total) {
      *sum.total += *total;
    } else {
      sum.total.reset();
    }
  }
  return sum;
}

std::string EachPhone(const std::vector<PhoneProgress>& phones) {
  std::string counts;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    if (i > 0) counts.push_back(' ');
    counts.append("[").append(std::to_string(i + 1)).append("] ").append(Count(phones[i]));
  }
  return counts;
}

std::string Elapsed(std::chrono::seconds elapsed) { return "  已用 " + MinutesAndSeconds(elapsed); }

}  // namespace

std::string MinutesAndSeconds(std::chrono::seconds elapsed) {
  const auto seconds = std::max<std::chrono::seconds::rep>(0, elapsed.count());
  return std::to_string(seconds / 60) + " 分 " + std::to_string(seconds % 60) + " 秒";
}

std::string ProgressTitle(std::string_view program_name, const std::vector<PhoneProgress>& phones,
                          std::chrono::seconds elapsed, std::size_t columns, std::optional<BatteryShown> battery,
                          std::string_view work) {
  // The time to go and the battery come last, where a window that shows
  // less of the title cuts it: they never cost a phone its own count.
  std::string after;
  if (const auto minutes = MinutesToGo(phones, elapsed)) after += "  预计还需 " + std::to_string(*minutes) + " 分";
  if (battery) after += "  电量 " + std::to_string(battery->percent) + "%" + (battery->charging ? " 充电中" : "");
  after.append(kBeforeProgram).append(program_name);
  const std::string start = std::string(work).append(" ");
  const std::string end = Elapsed(elapsed);
  if (phones.size() > 1) {
    std::string each = start + EachPhone(phones) + end;
    if (Columns(each) <= columns) return each + after;
  }
  return start + Count(Sum(phones)) + end + after;
}

std::optional<long long> MinutesToGo(const std::vector<PhoneProgress>& phones, std::chrono::seconds elapsed) {
  if (phones.empty() || elapsed < kPaceKnownAfter) return std::nullopt;
  long long slowest = 0;
  for (const PhoneProgress& phone : phones) {
    const auto total = KnownTotal(phone);
    if (!total || phone.reported < kPaceKnownAfterApps) return std::nullopt;
    const std::size_t left = *total - std::min(phone.reported, *total);
    const long long seconds = elapsed.count() * static_cast<long long>(left) / static_cast<long long>(phone.reported);
    slowest = std::max(slowest, (seconds + 59) / 60);
  }
  // Every app reported: what is left is the phone's last words.
  if (slowest == 0) return std::nullopt;
  return slowest;
}

std::optional<int> ProgressPercent(const std::vector<PhoneProgress>& phones) {
  const PhoneProgress sum = Sum(phones);
  if (!KnownTotal(sum)) return std::nullopt;
  return Percent(sum.reported, *sum.total);
}

bool TitlePacer::Due(Clock::time_point now) {
  if (last_ && now - *last_ < kInterval) return false;
  last_ = now;
  return true;
}
