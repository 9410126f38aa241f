// The check before a compile in-process: each phone's free space, battery
// and heat asked at once, and the warning that holds up a phone at risk.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/compile/health_check.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

// Asks two phones played by FakeRunner for their health, first through AskPhoneHealth and
// AskFreeSpace alone, then through CheckBeforeCompile with a console that types the user's answer.
// FakeRunner finds a reply by the exact command line and serial, so these command texts must match
// what the checks run, or the test fails for want of an answer.
constexpr char kHealth[] =
    "adb shell -n \"df -k /data; echo ==battery==; dumpsys battery; echo ==thermal==; dumpsys thermalservice\"";
constexpr char kFreeSpace[] = "adb shell -n df -k /data";
// One GiB counted in KiB, the unit of df -k: 1 << 20 = 1048576.
constexpr unsigned long long kGib = 1ULL << 20;
// The command line is the same for both phones; only this variable tells the runner which one is
// asked.
const Environment kP1 = {{"ANDROID_SERIAL", "P1"}};
const Environment kP2 = {{"ANDROID_SERIAL", "P2"}};

TEST(AskPhoneHealthTest, EachPhonesAnswerAndNothingOfOneThatDidNotAnswerInTime) {
  FakeRunner runner;
  runner.On(kHealth, FakeReply{PhoneHealthAnswer(30 * kGib, 55)}, "P1");
  // The answer is complete and would parse, so an empty result for P2 can only come from its
  // timed-out status.
  runner.On(kHealth, FakeReply{PhoneHealthAnswer(30 * kGib), "", {.exit_code = 1, .timed_out = true}}, "P2");
  const std::vector<PhoneHealth> health = AskPhoneHealth(runner, {kP1, kP2});
  ASSERT_EQ(health.size(), 2u);
  ASSERT_TRUE(health[0].space);
  EXPECT_EQ(health[0].space->available_kib, 30 * kGib);
  EXPECT_EQ(health[0].battery.percent, 55);
  EXPECT_FALSE(health[1].space);
  EXPECT_FALSE(health[1].battery.percent);
}

TEST(AskFreeSpaceTest, EachPhonesSpace) {
  FakeRunner runner;
  runner.On(kFreeSpace, FakeReply{DataSpace(3 * kGib)}, "P1");
  // A command that never started still takes its place in the result, so index 1 stays P2's.
  runner.On(kFreeSpace, FakeReply{"", "", {.not_started = "denied"}}, "P2");
  const std::vector<std::optional<DiskSpace>> space = AskFreeSpace(runner, {kP1, kP2});
  ASSERT_EQ(space.size(), 2u);
  ASSERT_TRUE(space[0]);
  EXPECT_EQ(space[0]->available_kib, 3 * kGib);
  EXPECT_FALSE(space[1]);
}

struct CheckCase {
  const char* name;
  // P1 has 30 GiB free in each row, so P2's answer decides whether there is a warning.
  std::string p2_answer;
  std::vector<std::string> typed;
  bool goes_ahead;
  bool warned;
};

class CheckBeforeCompileTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckBeforeCompileTest, OnlyAPhoneAtRiskHoldsTheCompileUp) {
  const CheckCase& c = GetParam();
  FakeRunner runner;
  FakeConsole console(c.typed);
  runner.On(kHealth, FakeReply{PhoneHealthAnswer(30 * kGib)}, "P1");
  runner.On(kHealth, FakeReply{c.p2_answer}, "P2");
  const auto health = CheckBeforeCompile(
      {runner, console}, {{1, {"P1", "device", "Pixel_7"}, kP1}, {2, {"P2", "device", "SM_G991B"}, kP2}});
  // An empty optional means the compile is not to start.
  EXPECT_EQ(health.has_value(), c.goes_ahead);
  if (health) EXPECT_EQ(health->size(), 2u);
  EXPECT_EQ(Contains(console.Shown(), "P2"), c.warned);
  EXPECT_FALSE(Contains(console.Shown(), "Pixel_7"));  // the phone not at risk is not named
  EXPECT_TRUE(console.AllRead());
  // One command for each phone: neither the warning nor the typed answer leads to a second round
  // of questions.
  EXPECT_EQ(runner.RanSoFar().size(), 2u);
}

// Low space and a low battery each suffice for a warning, and a bare Enter counts as a refusal.
INSTANTIATE_TEST_SUITE_P(
    Phones, CheckBeforeCompileTest,
    ::testing::Values(CheckCase{"NoneAtRisk", PhoneHealthAnswer(30 * kGib), {}, true, false},
                      // A phone that cannot say holds nothing up.
                      CheckCase{"OneSaysNothing", "", {}, true, false},
                      CheckCase{"LowSpaceAndY", PhoneHealthAnswer(kGib), {"y"}, true, true},
                      CheckCase{"LowBatteryAndFullWidthY", PhoneHealthAnswer(30 * kGib, 12), {"Ｙ"}, true, true},
                      CheckCase{"LowSpaceAndEnter", PhoneHealthAnswer(kGib), {""}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
