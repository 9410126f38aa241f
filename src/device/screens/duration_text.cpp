#include "duration_text.h"

#include "progress_title.h"

namespace {
constexpr std::chrono::seconds::rep kMinute = 60;
constexpr std::chrono::seconds::rep kHour = 60 * kMinute;
}  // namespace

std::string DurationText(std::chrono::seconds took) {
  const auto seconds = took.count();
  if (seconds < kHour) return MinutesAndSeconds(took);
  return std::to_string(seconds / kHour) + " 小时 " + std::to_string(seconds % kHour / kMinute) + " 分";
}
