// Times in the window title's words; from an hour on, hours and minutes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "device/screens/duration_text.h"

namespace {

// Checks DurationText against fixed counts of seconds, one parameterized case each: below 3600 the
// text gives minutes and seconds, from 3600 on hours and minutes. Hours are not folded into days,
// and a negative count reads as zero.
struct DurationCase {
  const char* name;
  long long seconds;
  std::string shown;
};

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, ShowsTheTime) {
  EXPECT_EQ(DurationText(std::chrono::seconds(GetParam().seconds)), GetParam().shown);
}

// 2 * 3600 + 5 * 60 + 7 drops its 7 seconds instead of rounding them.
INSTANTIATE_TEST_SUITE_P(
    Durations, DurationTextTest,
    ::testing::Values(DurationCase{"Nothing", 0, "0 分 0 秒"},
                      DurationCase{"AsTheTitleShowsIt", 6 * 60 + 12, "6 分 12 秒"},
                      DurationCase{"JustBelowAnHour", 3599, "59 分 59 秒"}, DurationCase{"AnHour", 3600, "1 小时 0 分"},
                      DurationCase{"SecondsLeftOutPastAnHour", 2 * 3600 + 5 * 60 + 7, "2 小时 5 分"},
                      DurationCase{"ADay", 25 * 3600, "25 小时 0 分"},
                      DurationCase{"AClockThatWentBack", -5, "0 分 0 秒"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
