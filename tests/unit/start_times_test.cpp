// Which apps are timed, and what two measurements of an app say.

#include "device/phone/start_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the arithmetic behind the start-time screens with small literal inputs. AppsToTime picks
// and orders the apps, AppStartTimes reduces the runs of one app to a median and a spread,
// CompareStarts sets two such measurements against each other, and Summarize counts the outcomes
// over several apps. EverydayName is the lookup that gives known apps their familiar names.
TEST(AppsToTimeTest, EverydayAppsFirstThenTheOthersAsListed) {
  // 微信 comes out ahead of 淘宝 although it is listed after it, so the known apps follow an order of
  // their own, while the others keep the listed one. com.miui.weather2 and com.android.chrome are
  // dropped although org.example.maps, listed later, stays: they are not left out for want of
  // room.
  const std::vector<std::string> listed = {"org.example.notes",
                                           "com.taobao.taobao",
                                           "com.miui.weather2",
                                           "com.tencent.mm",
                                           "bad name",
                                           "com.android.chrome",
                                           "org.example.maps",
                                           "com.huawei.health",
                                           "tv.danmaku.bili"};
  EXPECT_EQ(AppsToTime(listed),
            (std::vector<std::string>{
                "com.tencent.mm", "com.taobao.taobao", "tv.danmaku.bili", "org.example.notes", "org.example.maps"}));
}

TEST(AppsToTimeTest, NothingListed) { EXPECT_TRUE(AppsToTime({}).empty()); }

struct FiguresCase {
  std::vector<int> millis;
  int median;
  // The slowest run less the fastest, in milliseconds: 1400 - 790 = 610 in the first case.
  int spread;
};

class AppStartTimesTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(AppStartTimesTest, MedianAndSpread) {
  const AppStartTimes times{"com.example.app", GetParam().millis};
  EXPECT_EQ(times.Median(), GetParam().median);
  EXPECT_EQ(times.Spread(), GetParam().spread);
}

// One slow run moves the spread but not the median. An even number of runs gives the mean of the
// middle two, (700 + 900) / 2 = 800, and no runs give 0 for both.
INSTANTIATE_TEST_SUITE_P(Runs, AppStartTimesTest,
                         ::testing::Values(FiguresCase{{812, 790, 1400}, 812, 610},  // one slow run
                                           FiguresCase{{600, 600, 600}, 600, 0}, FiguresCase{{700}, 700, 0},
                                           FiguresCase{{700, 900}, 800, 200}, FiguresCase{{}, 0, 0}));

struct CompareCase {
  const char* name;
  std::vector<int> before;
  std::vector<int> after;
  StartChange change;
  // A size without a sign; the direction is in change. It is 0 where the change is kUnchanged.
  int percent;
};

class CompareStartsTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareStartsTest, NeverMoreThanTheFiguresShow) {
  const StartComparison comparison =
      CompareStarts({"com.example.app", GetParam().before}, {"com.example.app", GetParam().after});
  EXPECT_EQ(comparison.change, GetParam().change);
  EXPECT_EQ(comparison.percent, GetParam().percent);
}

// A change counts when it exceeds the spread on both sides and is more than a few percent: a drop
// of 100 ms against a spread of 100 is still unchanged. The percentage is taken of the earlier
// median, so the same two figures give 208 / 812 = 26 one way and 208 / 604 = 34 the other.
INSTANTIATE_TEST_SUITE_P(
    Changes, CompareStartsTest,
    ::testing::Values(
        CompareCase{"Faster", {800, 812, 830}, {600, 604, 610}, StartChange::kFaster, 26},
        CompareCase{"Slower", {600, 604, 610}, {800, 812, 830}, StartChange::kSlower, 34},
        // The medians differ by 100 ms, but the first runs spread over 300.
        CompareCase{"InsideTheSpreadBefore", {700, 800, 1000}, {690, 700, 720}, StartChange::kUnchanged, 0},
        CompareCase{"InsideTheSpreadAfter", {795, 800, 805}, {650, 700, 950}, StartChange::kUnchanged, 0},
        // Runs that agree exactly: 2 % is still no change a user feels.
        CompareCase{"UnderAFewPercent", {1000, 1000, 1000}, {980, 980, 980}, StartChange::kUnchanged, 0},
        CompareCase{"ThreePercent", {1000, 1000, 1000}, {970, 970, 970}, StartChange::kFaster, 3},
        CompareCase{"SpreadEqualToTheChange", {800, 800, 900}, {700, 700, 700}, StartChange::kUnchanged, 0},
        CompareCase{"NothingBefore", {}, {600, 600, 600}, StartChange::kUnchanged, 0}),
    [](const auto& info) { return info.param.name; });

TEST(SummarizeTest, CountsEachChangeAndTheMedianGain) {
  // Sorted, the gains are 10, 26 and 40, so the median is 26; their mean would be 25, and the
  // middle one as listed 10.
  const StartSummary summary = Summarize({{StartChange::kFaster, 26},
                                          {StartChange::kFaster, 10},
                                          {StartChange::kFaster, 40},
                                          {StartChange::kUnchanged, 0},
                                          {StartChange::kSlower, 12}});
  EXPECT_EQ(summary.faster, 3U);
  EXPECT_EQ(summary.unchanged, 1U);
  EXPECT_EQ(summary.slower, 1U);
  EXPECT_EQ(summary.faster_median_percent, 26);
}

TEST(SummarizeTest, NoGainWhenNoneIsFaster) {
  const StartSummary summary = Summarize({{StartChange::kUnchanged, 0}, {StartChange::kSlower, 5}});
  EXPECT_EQ(summary.faster, 0U);
  // No value at all, rather than 0, tells "none got faster" from a gain of nothing.
  EXPECT_EQ(summary.faster_median_percent, std::nullopt);
}

TEST(EverydayNameTest, TheNameUsersKnowOnlyForTheAppsOfTheTable) {
  EXPECT_EQ(EverydayName("com.tencent.mm"), "微信");
  EXPECT_EQ(EverydayName("com.eg.android.AlipayGphone"), "支付宝");
  EXPECT_EQ(EverydayName("com.ss.android.ugc.aweme"), "抖音");
  // The whole package name has to match; a longer name that starts with a known one gets no
  // everyday name.
  EXPECT_EQ(EverydayName("com.tencent.mm.plugin"), "");
  EXPECT_EQ(EverydayName("org.example.reader"), "");
  EXPECT_EQ(EverydayName(""), "");
}

}  // namespace
