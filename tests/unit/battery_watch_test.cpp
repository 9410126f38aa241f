// The phones' batteries while they compile: the lowest shows, and a phone's
// battery is read again in the background.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/compile/battery_watch.h"
#include "fake_device.h"
#include "platform/platform.h"
#include "scratch_dir.h"

namespace {

// Checks which of several batteries counts as the lowest, and that BatteryWatch replaces a known
// level by one read in the background. The choice is tested on plain values. For the watch, the
// fixture puts a scripted adb in the scratch folder before the watch is built, so a background
// read gets 12 %, discharging.
struct LowestCase {
  const char* name;
  std::vector<Battery> batteries;
  std::optional<int> percent;
  bool charging;
};

class LowestBatteryTest : public ::testing::TestWithParam<LowestCase> {};

TEST_P(LowestBatteryTest, TheOneThatRunsOutFirst) {
  const auto lowest = LowestBattery(GetParam().batteries);
  EXPECT_EQ(lowest ? std::optional(lowest->percent) : std::nullopt, GetParam().percent);
  if (lowest) EXPECT_EQ(lowest->charging, GetParam().charging);
}

// A battery without a level must be skipped, not compared: an empty optional sorts below every
// number and would win over the 90.
INSTANTIATE_TEST_SUITE_P(
    Phones, LowestBatteryTest,
    ::testing::Values(LowestCase{"One", {{64, 2, 300}}, 64, true},
                      LowestCase{"LowestOfTwo", {{80, 2, 300}, {15, 3, 300}}, 15, false},
                      LowestCase{"UnknownLevelLeftOut", {{std::nullopt, 3, 300}, {90, 5, 300}}, 90, false},
                      LowestCase{"NoneKnown", {{}, {}}, std::nullopt, false},
                      LowestCase{"NoPhone", {}, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An adb in the working folder that answers with a battery at 12 %,
// discharging: found there first (cmd.exe), or through PATH (sh).
class BatteryWatchTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
#ifdef _WIN32
    Put("adb.bat", "@echo   status: 3\r\n@echo   level: 12\r\n@echo   scale: 100\r\n");
#else
    Put("adb", "#!/bin/sh\nprintf '  status: 3\\n  level: 12\\n  scale: 100\\n'\n");
    // A newly written file is not executable, and the search through PATH needs one that is.
    std::filesystem::permissions("adb", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    path_ = path != nullptr ? path : "";
    // The scratch folder goes in front, so this adb is found before an installed one.
    setenv("PATH", (std::filesystem::current_path().string() + ":" + path_).c_str(), 1);
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // changed PATH.
    setenv("PATH", path_.c_str(), 1);
#endif
    ScratchDirTest::TearDown();
  }

 private:
  std::string path_;
};

TEST_F(BatteryWatchTest, ShowsTheKnownBatteryThenReadsItAgain) {
  const BatteryWatch watch(RealCommandRunner(), {{}}, {Battery{80, 2, 300}}, std::chrono::milliseconds(50));
  const auto first = watch.Lowest();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->percent, 80);
  EXPECT_TRUE(first->charging);
  // Read again in the background: given time, the watch shows the new level.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (watch.Lowest()->percent != 12 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(watch.Lowest()->percent, 12);
  EXPECT_FALSE(watch.Lowest()->charging);
}

TEST_F(BatteryWatchTest, NothingReadBeforeItsInterval) {
  const BatteryWatch watch(RealCommandRunner(), {{}}, {}, std::chrono::hours(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(watch.Lowest());
}

// A phone that does not answer in the background keeps the level last
// read; the one that answers shows its new one.
TEST(BatteryWatchOfPhonesTest, APhoneThatDoesNotAnswerKeepsItsLevel) {
  FakeRunner runner;
  runner.On("adb shell -n dumpsys battery", FakeReply{"  status: 3\n  level: 70\n  scale: 100\n"}, "P1");
  runner.On("adb shell -n dumpsys battery", FakeReply{"", "error: device offline\n", {.exit_code = 1}}, "P2");
  const BatteryWatch watch(runner,
                           {{{"ANDROID_SERIAL", "P1"}}, {{"ANDROID_SERIAL", "P2"}}},
                           {Battery{40, 3, 300}, Battery{50, 3, 300}},
                           std::chrono::milliseconds(20));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (watch.Lowest()->percent == 40 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(watch.Lowest()->percent, 50);
  for (const FakeRunner::Ran& ran : runner.RanSoFar()) EXPECT_TRUE(ran.in_background) << ran.line;
}

}  // namespace
