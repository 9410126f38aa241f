// The window title while a compile runs, as a table, and how often it may
// change.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "device/screens/progress_title.h"

namespace {

using std::chrono::seconds;

// The program's name, last in the title.
constexpr const char* kProgram = "Kestrova v0.05";

// Checks the title and percentage shown during a compile, and how often the title may change.
// ProgressTitle builds its text from each phone's count, the time passed and the last battery
// reading, while ProgressPercent gives one number for all phones from the same counts. TitlePacer
// is separate: it is asked with a clock reading whether a change is due, and remembers its last
// yes. Times are passed in, so no test waits.
struct TitleCase {
  const char* name;
  std::vector<PhoneProgress> phones;
  seconds elapsed;
  // Room for the counts and the time passed, in console columns, where a Chinese character takes
  // two. The program's name is not counted: the FitsExactly title is 53 columns wide without it.
  std::size_t columns;
  std::string title;  // before " - " and the program's name
  // Empty when a phone's total is unknown or no total is above zero, as there is nothing to divide
  // by.
  std::optional<int> percent;
  // Has a default so that rows without a battery can leave it out; a new member before it would
  // shift the values in the rows.
  std::optional<BatteryShown> battery = std::nullopt;
};

class ProgressTitleTest : public ::testing::TestWithParam<TitleCase> {};

// The title and the percentage are checked on the same counts, so the two cannot drift apart for
// one phone or for several.
TEST_P(ProgressTitleTest, ShowsTheCount) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(ProgressTitle(kProgram, c.phones, c.elapsed, c.columns, c.battery), c.title + " - " + kProgram);
  EXPECT_EQ(ProgressPercent(c.phones), c.percent);
}

// Percentages are cut, not rounded: 2 of 3 is 66. Several phones are summed first, each up to its
// total, so 250/200, 90/90 and 0/10 give 290/300, 96%. With all apps reported the number stays at
// 99 until the result is confirmed. The time to go is the time passed, times the apps left, over
// the apps done: 30 s for 3 of 100 gives 970 s, rounded up to 17 minutes. It needs 3 apps and 30 s
// on every phone. The sum is used even where it is too wide itself, as at 23 columns.
INSTANTIATE_TEST_SUITE_P(
    Titles, ProgressTitleTest,
    ::testing::Values(
        TitleCase{"PartWayWithTheTimeLeft",
                  {{37, 212}},
                  seconds(372),
                  100,
                  "编译中 37/212 (17%)  已用 6 分 12 秒  预计还需 30 分",
                  17},
        TitleCase{"AtTheStart", {{0, 212}}, seconds(0), 100, "编译中 0/212 (0%)  已用 0 分 0 秒", 0},
        TitleCase{
            "AnHourAndMore", {{5, 10}}, seconds(3725), 100, "编译中 5/10 (50%)  已用 62 分 5 秒  预计还需 63 分", 50},
        TitleCase{"UnknownTotal", {{37, std::nullopt}}, seconds(59), 100, "编译中 37  已用 0 分 59 秒", std::nullopt},
        TitleCase{"TotalOfNone", {{3, 0}}, seconds(1), 100, "编译中 3  已用 0 分 1 秒", std::nullopt},
        TitleCase{"AllReportedSaysTheResultIsConfirmed",
                  {{212, 212}},
                  seconds(60),
                  100,
                  "编译中 212/212 正在确认结果  已用 1 分 0 秒",
                  99},
        TitleCase{"PastTheTotalShowsTheTotal",
                  {{230, 212}},
                  seconds(60),
                  100,
                  "编译中 212/212 正在确认结果  已用 1 分 0 秒",
                  99},
        TitleCase{"RoundsDown", {{2, 3}}, seconds(1), 100, "编译中 2/3 (66%)  已用 0 分 1 秒", 66},
        // several phones: each where it fits, else the sum (before the time
        // to go is known)
        TitleCase{"TwoPhonesEach",
                  {{12, 200}, {3, 90}},
                  seconds(15),
                  100,
                  "编译中 [1] 12/200 (6%) [2] 3/90 (3%)  已用 0 分 15 秒",
                  5},
        TitleCase{"TwoPhonesSummed", {{12, 200}, {3, 90}}, seconds(15), 43, "编译中 15/290 (5%)  已用 0 分 15 秒", 5},
        TitleCase{"FitsExactly",
                  {{12, 200}, {3, 90}},
                  seconds(15),
                  53,
                  "编译中 [1] 12/200 (6%) [2] 3/90 (3%)  已用 0 分 15 秒",
                  5},
        TitleCase{"OneColumnShort", {{12, 200}, {3, 90}}, seconds(15), 52, "编译中 15/290 (5%)  已用 0 分 15 秒", 5},
        TitleCase{"TwoPhonesOneUnknown",
                  {{12, 200}, {3, std::nullopt}},
                  seconds(5),
                  100,
                  "编译中 [1] 12/200 (6%) [2] 3  已用 0 分 5 秒",
                  std::nullopt},
        TitleCase{"SummedWithOneUnknown",
                  {{12, 200}, {3, std::nullopt}},
                  seconds(5),
                  23,
                  "编译中 15  已用 0 分 5 秒",
                  std::nullopt},
        TitleCase{"APhoneAllReportedBesideOneThatGoesOn",
                  {{90, 90}, {3, 90}},
                  seconds(5),
                  100,
                  "编译中 [1] 90/90 正在确认结果 [2] 3/90 (3%)  已用 0 分 5 秒",
                  51},
        TitleCase{"AllPhonesReportedSummed",
                  {{200, 200}, {90, 90}},
                  seconds(5),
                  23,
                  "编译中 290/290 正在确认结果  已用 0 分 5 秒",
                  99},
        TitleCase{"SumCountsEachPhoneUpToItsTotal",
                  {{250, 200}, {90, 90}, {0, 10}},
                  seconds(5),
                  23,
                  "编译中 290/300 (96%)  已用 0 分 5 秒",
                  96},
        // the time to go, at the pace so far, rounded up
        TitleCase{"TimeToGoAfter3AppsAnd30s",
                  {{3, 100}},
                  seconds(30),
                  100,
                  "编译中 3/100 (3%)  已用 0 分 30 秒  预计还需 17 分",
                  3},
        TitleCase{"NoTimeToGoBefore30s", {{3, 100}}, seconds(29), 100, "编译中 3/100 (3%)  已用 0 分 29 秒", 3},
        TitleCase{"NoTimeToGoBefore3Apps", {{2, 100}}, seconds(600), 100, "编译中 2/100 (2%)  已用 10 分 0 秒", 2},
        TitleCase{"NoTimeToGoWithoutATotal",
                  {{50, std::nullopt}},
                  seconds(600),
                  100,
                  "编译中 50  已用 10 分 0 秒",
                  std::nullopt},
        TitleCase{"UnderAMinuteToGo",
                  {{99, 100}},
                  seconds(99),
                  100,
                  "编译中 99/100 (99%)  已用 1 分 39 秒  预计还需 1 分",
                  99},
        TitleCase{"NothingToGoOnceAllReported",
                  {{100, 100}},
                  seconds(99),
                  100,
                  "编译中 100/100 正在确认结果  已用 1 分 39 秒",
                  99},
        // all phones: the slowest; none while one cannot tell
        TitleCase{"TimeToGoOfTheSlowestPhone",
                  {{50, 100}, {10, 100}},
                  seconds(300),
                  120,
                  "编译中 [1] 50/100 (50%) [2] 10/100 (10%)  已用 5 分 0 秒  预计还需 45 分",
                  30},
        TitleCase{"NoTimeToGoWhileOnePhoneCannotTell",
                  {{50, 100}, {2, 100}},
                  seconds(300),
                  100,
                  "编译中 [1] 50/100 (50%) [2] 2/100 (2%)  已用 5 分 0 秒",
                  26},
        // the battery, as last read
        TitleCase{"BatteryCharging",
                  {{1, 10}},
                  seconds(5),
                  100,
                  "编译中 1/10 (10%)  已用 0 分 5 秒  电量 64% 充电中",
                  10,
                  BatteryShown{64, true}},
        TitleCase{"BatteryAfterTheTimeToGo",
                  {{5, 10}},
                  seconds(50),
                  100,
                  "编译中 5/10 (50%)  已用 0 分 50 秒  预计还需 1 分  电量 23%",
                  50,
                  BatteryShown{23, false}},
        TitleCase{"TimeToGoAndBatteryLeaveTheRoomToTheCounts",
                  {{12, 200}, {3, 90}},
                  seconds(15),
                  53,
                  "编译中 [1] 12/200 (6%) [2] 3/90 (3%)  已用 0 分 15 秒  电量 50%",
                  5,
                  BatteryShown{50, false}}),
    [](const auto& info) { return std::string(info.param.name); });

using Clock = TitlePacer::Clock;

// The clock's readings, in ms from a start, and whether each may change the title.
// An undo is a compile of its own: its title names it, so a taskbar
// button does not say the phone is compiling.
TEST(ProgressTitleTest, NamesTheWork) {
  // The work's name takes the place of the leading word only; counts and time are built as for a
  // compile. With 2 apps in 7 s there is no time to go yet.
  EXPECT_EQ(ProgressTitle(kProgram, {{2, 5}}, std::chrono::seconds{7}, kTitleColumns, std::nullopt, kUndoingWork),
            "撤销中 2/5 (40%)  已用 0 分 7 秒 - " + std::string(kProgram));
}

// Due is not a plain query: a yes starts the next interval, so asking twice about the same moment
// gives two different answers. The interval is 250 ms: 249 is too early, 250 is due and 251 is not
// again.
TEST(TitlePacerTest, ChangesAtMostOnceAnInterval) {
  const std::vector<std::pair<int, bool>> steps = {
      {0, true},
      {1, false},
      {100, false},
      {249, false},
      {250, true},
      {251, false},
      {400, false},
      {499, false},
      {500, true},
      {5000, true},
      {5001, false},
  };
  TitlePacer pacer;
  // The start is the clock's zero, so the first step also shows that a new pacer does not take an
  // unset time for a change just made.
  const Clock::time_point start{};
  int checked = 0;
  // The steps share one pacer and have to stay in order of time. After the gap from 500 to 5000 ms
  // there is one change, not one for each interval missed, so 5001 is refused.
  for (const auto& [ms, due] : steps) {
    EXPECT_EQ(pacer.Due(start + std::chrono::milliseconds(ms)), due) << "at " << ms << " ms";
    ++checked;
  }
  // Fails if the list is emptied or cut, where the loop alone would pass; a new step needs this
  // number raised.
  EXPECT_EQ(checked, 11);
}

// However fast the lines come, a second holds at most four changes.
TEST(TitlePacerTest, AThousandLinesASecondChangeItFourTimes) {
  TitlePacer pacer;
  int changes = 0;
  // A reading each millisecond from 0 to 999 ms. The changes fall at 0, 250, 500 and 750 ms; a
  // reading at a full second would be the fifth, so the end is left out.
  for (int us = 0; us < 1'000'000; us += 1000) {
    if (pacer.Due(Clock::time_point{} + std::chrono::microseconds(us))) ++changes;
  }
  EXPECT_EQ(changes, 4);
}

}  // namespace
