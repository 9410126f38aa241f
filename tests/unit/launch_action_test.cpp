// Timing how fast apps start, in-process: how each cold start is taken,
// and the timing itself with a phone that answers as the fake runner says.
// Each test names its own phone: the first figures of a phone are kept by
// serial for as long as the program runs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/launch/launch_action.h"
#include "fake_device.h"

namespace {

using Kind = StartClass::Kind;
using Outcome = LaunchRun::Outcome;

struct ClassCase {
  const char* name;
  LaunchRun launch;
  bool cut_off;
  Kind kind;
  int millis;
};

class ClassifyStartTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyStartTest, FromWhatAmReported) {
  const StartClass start = ClassifyStart(GetParam().launch, GetParam().cut_off);
  EXPECT_EQ(start.kind, GetParam().kind);
  if (start.kind == Kind::kStarted) EXPECT_EQ(start.millis, GetParam().millis);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClassifyStartTest,
    ::testing::Values(
        ClassCase{"Cold", {Outcome::kStarted, 812, "COLD", true}, false, Kind::kStarted, 812},
        // Releases before Android 10 do not say: taken as cold.
        ClassCase{"StateNotSaid", {Outcome::kStarted, 640, std::nullopt, true}, false, Kind::kStarted, 640},
        ClassCase{"Warm", {Outcome::kStarted, 120, "WARM", true}, false, Kind::kNotCold, 0},
        ClassCase{"PhoneGaveUp", {Outcome::kTimedOut, std::nullopt, std::nullopt, true}, false, Kind::kTooLong, 0},
        ClassCase{"CutOffByItsLimit", {Outcome::kFailed, std::nullopt, std::nullopt, true}, true, Kind::kTooLong, 0},
        ClassCase{"Failed", {Outcome::kFailed, std::nullopt, std::nullopt, true}, false, Kind::kFailed, 0},
        // Nothing of am's: the phone never got the command.
        ClassCase{"NothingCameBack", {}, false, Kind::kGone, 0},
        ClassCase{"NothingCameBackInTime", {}, true, Kind::kGone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr char kUserApps[] = "adb shell -n cmd package list packages -3";
constexpr char kResolveNotes[] = "adb shell -n cmd package resolve-activity --brief com.example.notes";
constexpr char kScreenState[] = "adb shell -n \"dumpsys power; dumpsys window policy\"";
constexpr char kColdStartNotes[] = "adb shell -n am start -W -S -n com.example.notes/.Main";
constexpr char kHome[] = "adb shell -n input keyevent KEYCODE_HOME";
constexpr char kAwake[] = "  mWakefulness=Awake\n";

std::string ColdStart(int millis, const char* state = "COLD") {
  return "Starting: Intent { cmp=com.example.notes/.Main }\nStatus: ok\nLaunchState: " + std::string(state) +
         "\nActivity: com.example.notes/.Main\nTotalTime: " + std::to_string(millis) + "\nComplete\n";
}

class TimeAppStartsTest : public ::testing::Test {
 protected:
  // A phone named `serial` with one app of the user's, opened from an icon.
  void PhoneWithNotes(const std::string& serial) {
    serial_ = serial;
    runner.On(kUserApps, FakeReply{"package:com.example.notes\n"}, serial);
    runner.On(kResolveNotes,
              FakeReply{"priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n"
                        "com.example.notes/.Main\n"},
              serial);
    runner.On(kScreenState, FakeReply{kAwake}, serial);
    runner.On(kHome, FakeReply{}, serial);
  }
  void Run(std::vector<std::string> typed, StartMoment moment = StartMoment::kChecking) {
    console = FakeConsole(std::move(typed));
    TimeAppStarts({runner, console}, {{"ANDROID_SERIAL", serial_}}, moment);
  }

  FakeRunner runner;
  FakeConsole console;
  std::string serial_;
};

TEST_F(TimeAppStartsTest, ThreeColdStartsThenHomeWithTheFiguresShown) {
  PhoneWithNotes("T1");
  runner.On(kColdStartNotes, {FakeReply{ColdStart(900)}, FakeReply{ColdStart(700)}, FakeReply{ColdStart(800)}}, "T1");
  Run({"y", ""});
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 3u);
  const std::vector<FakeRunner::Ran> ran = runner.RanSoFar();
  EXPECT_EQ(ran.back(), (FakeRunner::Ran{kHome, "T1"}));
  EXPECT_TRUE(Contains(console.Shown(), "com.example.notes"));
  EXPECT_TRUE(Contains(console.Shown(), "800"));  // the median
  EXPECT_TRUE(console.AllRead());
  // Ctrl+C meanwhile would have left the phone on its home screen; not after.
  ASSERT_EQ(runner.AtInterrupt().size(), 2u);
  ASSERT_TRUE(runner.AtInterrupt()[0]);
  EXPECT_EQ(runner.AtInterrupt()[0]->line, kHome);
  EXPECT_FALSE(runner.AtInterrupt()[1]);
  EXPECT_EQ(console.Titles().back(), "= Kestrova   v0.05   by Varnholt");
}

TEST_F(TimeAppStartsTest, NothingOpensUntilTheUserSaysY) {
  PhoneWithNotes("T2");
  Run({""});
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 0u);
  EXPECT_EQ(runner.TimesRan(kScreenState), 0u);
}

TEST_F(TimeAppStartsTest, ALockedScreenAsksForTheUnlockAndTAgain) {
  PhoneWithNotes("T3");
  runner.On(kScreenState, FakeReply{"  mWakefulness=Asleep\n"}, "T3");
  Run({"y", ""});
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 0u);
  EXPECT_TRUE(Contains(console.Shown(), "输入 T 并按 Enter"));
}

// A start that is not cold: the lock screen came up meanwhile.
TEST_F(TimeAppStartsTest, AWarmStartStopsTheTimingAtTheUnlockStep) {
  PhoneWithNotes("T4");
  runner.On(kColdStartNotes, FakeReply{ColdStart(90, "WARM")}, "T4");
  Run({"y", "T", "", ""});
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 1u);
  EXPECT_EQ(runner.TimesRan(kUserApps), 2u);  // T again: a new round
}

TEST_F(TimeAppStartsTest, APhoneGoneMidwayIsNotSentHome) {
  PhoneWithNotes("T5");
  runner.On(kColdStartNotes, {FakeReply{ColdStart(900)}, AdbError("adb: device 'T5' not found\n")}, "T5");
  Run({"y", ""});
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 2u);
  EXPECT_EQ(runner.TimesRan(kHome), 0u);
}

TEST_F(TimeAppStartsTest, APhoneThatDoesNotListItsAppsSaysSo) {
  serial_ = "T6";
  runner.On(kUserApps, AdbError("error: closed\n"), "T6");
  Run({""});
  EXPECT_EQ(runner.RanSoFar().size(), 1u);
  EXPECT_TRUE(console.AllRead());
}

// The second measurement is set beside the first, and the apps are not
// looked up again.
TEST_F(TimeAppStartsTest, ASecondTimingIsComparedWithTheFirst) {
  PhoneWithNotes("T7");
  runner.On(kColdStartNotes, FakeReply{ColdStart(900)}, "T7");
  Run({"y", ""});
  runner.On(kColdStartNotes, FakeReply{ColdStart(450)}, "T7");
  Run({"y", ""}, StartMoment::kAfterCompile);
  EXPECT_EQ(runner.TimesRan(kUserApps), 1u);
  EXPECT_EQ(runner.TimesRan(kColdStartNotes), 6u);
  EXPECT_TRUE(Contains(console.Shown(), "900"));
  EXPECT_TRUE(Contains(console.Shown(), "450"));
}

TEST(OnePhoneReadyTest, NamedBySerialOnlyWhenItIsTheOneReady) {
  DeviceList list{true, {{"P1", "device", ""}, {"P2", "offline", ""}}};
  EXPECT_EQ(OnePhoneReady(list), (Environment{{"ANDROID_SERIAL", "P1"}}));
  list.rows.push_back({"P3", "device", ""});
  EXPECT_FALSE(OnePhoneReady(list));
  EXPECT_FALSE(OnePhoneReady({true, {}}));
}

}  // namespace
