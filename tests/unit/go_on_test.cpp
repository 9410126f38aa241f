// Going on (R) in-process: what each phone's run becomes once it has
// answered again, and the going on of several phones at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/compile/compile_profiles.h"
#include "device/compile/go_on.h"
#include "fake_device.h"
#include "phone_answers.h"
#include "scratch_dir.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kPackages = {"a.one", "b.two", "c.three"};

// A full compile cut while the phone compiled `unfinished`, after `done`.
CompileResult CutIn(AppNames done, std::string unfinished) {
  CompileResult result;
  result.done_apps = std::move(done);
  result.unfinished_app = std::move(unfinished);
  result.packages = kPackages;
  return result;
}

CompileResult FailedOn(AppNames failed) {
  CompileResult result{{0, false, {}}, std::move(failed), 0, 1};
  result.packages = kPackages;
  return result;
}

DexoptRecordReader Record(const std::vector<RecordedApp>& apps) {
  DexoptRecordReader reader;
  reader.Feed(DexoptRecord(apps));
  reader.Finish();
  return reader;
}

PhoneAgain Back(std::optional<DexoptRecordReader> record = std::nullopt) {
  return {{kPackages.size(), kPackages, {}}, std::move(record)};
}

PhoneAgain NotBack(std::vector<AdbTrouble> troubles = {}) { return {{std::nullopt, {}, std::move(troubles)}, {}}; }

struct StepCase {
  const char* name;
  PhoneRun run;
  PhoneAgain again;
  Lines base;             // of the next run
  std::size_t in_script;  // apps; 0: no script
  Lines failed_before;
  std::size_t hints;  // a phone not back keeps its run, with these
};

class PrepareToGoOnTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PrepareToGoOnTest, FromWhatThePhoneAnsweredAgain) {
  const StepCase& c = GetParam();
  const GoOnStep step = PrepareToGoOn(kSpeedProfile, c.run, c.again);
  EXPECT_EQ(step.run.hints.size(), c.hints);
  EXPECT_EQ(step.script ? step.script->apps : 0, c.in_script);
  if (c.hints > 0) {
    // Kept as it was: its verdict stands above, from before.
    EXPECT_EQ(step.run.base, c.run.base);
    EXPECT_EQ(step.run.full, c.run.full);
    return;
  }
  EXPECT_EQ(step.run.serial, c.run.serial);
  EXPECT_EQ(step.run.base, c.base);
  EXPECT_FALSE(step.run.full);
  EXPECT_EQ(step.run.failed_before, c.failed_before);
  // Nothing to run: the phone finished what it was left on its own.
  if (c.in_script == 0) EXPECT_TRUE(Succeeded(step.run.result));
}

INSTANTIATE_TEST_SUITE_P(
    Phones, PrepareToGoOnTest,
    ::testing::Values(
        StepCase{"CutGoesOnWhereItBroke",
                 {.serial = "P1", .result = CutIn({"a.one", "b.two"}, "b.two")},
                 Back(),
                 {"b.two", "c.three"},
                 2,
                 {},
                 0},
        // The phone went on after the link broke: what its record shows done is not compiled again.
        StepCase{"CutLessWhatThePhoneFinishedSince",
                 {.serial = "P1", .result = CutIn({"a.one", "b.two"}, "b.two")},
                 Back(Record({{"a.one", "speed"}, {"b.two", "speed"}, {"c.three", "verify"}})),
                 {"c.three"},
                 1,
                 {},
                 0},
        StepCase{"CutAndEverythingFinishedSince",
                 {.serial = "P1", .result = CutIn({"a.one", "b.two"}, "b.two")},
                 Back(Record({{"a.one", "speed"}, {"b.two", "speed"}, {"c.three", "speed"}})),
                 {},
                 0,
                 {},
                 0},
        // Failing again, an app is not offered a third time.
        StepCase{"FailedAppsAgainAndRemembered",
                 {.serial = "P1", .result = FailedOn({"b.two"}), .failed_before = {"a.one"}},
                 Back(),
                 {"b.two"},
                 1,
                 {"a.one", "b.two"},
                 0},
        StepCase{"NotBackWithAdbsTrouble",
                 {.serial = "P1", .result = CutIn({"a.one"}, "a.one")},
                 NotBack({AdbTrouble::kUnauthorized}),
                 {},
                 0,
                 {},
                 1},
        StepCase{"NotBackSilently", {.serial = "P1", .result = CutIn({"a.one"}, "a.one")}, NotBack(), {}, 0, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrepareToGoOnTest, NamesThatAreNoPackageNamesAreLeftOutAndCounted) {
  CompileResult result = FailedOn({"b.two", "no;such app"});
  const GoOnStep step = PrepareToGoOn(kSpeedProfile, {.result = result}, Back());
  ASSERT_TRUE(step.script);
  EXPECT_EQ(step.script->apps, 1u);
  EXPECT_EQ(step.run.names_left_out, 1u);
  EXPECT_FALSE(Contains(step.script->text, "no;such"));
}

TEST(PrepareToGoOnTest, ANotBackPhonesHintsSayAdbsNextStep) {
  const GoOnStep silent = PrepareToGoOn(kSpeedProfile, {.result = CutIn({}, "")}, NotBack());
  EXPECT_EQ(silent.run.hints, Lines{"请重新插好 USB 线并保持手机屏幕解锁, 稍等几秒让电脑重新识别手机, 再输入 R."});
  const GoOnStep unauthorized =
      PrepareToGoOn(kSpeedProfile, {.result = CutIn({}, "")}, NotBack({AdbTrouble::kUnauthorized}));
  ASSERT_EQ(unauthorized.run.hints.size(), 1u);
  EXPECT_TRUE(unauthorized.run.hints[0].starts_with("手机尚未允许这台电脑进行 USB 调试"));
}

// --- Several phones at once ------------------------------------------------

constexpr char kPackagesLine[] = "adb shell -n cmd package list packages";
constexpr char kRecordLine[] = "adb shell -n dumpsys -t 60 package dexopt";

class GoOnOfPhonesTest : public ScratchDirTest {
 protected:
  FakeRunner runner;
  FakeConsole console;
};

TEST_F(GoOnOfPhonesTest, EachPhoneWithAppsLeftCompilesItsOwnScriptAtOnce) {
  for (const char* serial : {"P1", "P2"}) {
    runner.On(kPackagesLine, FakeReply{PackageLines(kPackages)}, serial);
    runner.On(kRecordLine, FakeReply{DexoptRecord({})}, serial);
  }
  runner.On("adb shell < Speed.txt", FakeReply{"1/1: c.three\nSuccess\nkestrova-end:0\n"}, "P1");
  runner.On("adb shell < Speed-2.txt", FakeReply{"1/2: b.two\nSuccess\n2/2: c.three\nSuccess\nkestrova-end:0\n"}, "P2");
  std::vector<PhoneRun> runs;
  runs.push_back({.serial = "P1", .result = CutIn({"a.one", "b.two", "c.three"}, "c.three")});
  runs.push_back({.serial = "P2", .result = CutIn({"a.one", "b.two"}, "b.two")});
  runs.push_back({.serial = "P3", .result = FailedOn({})});  // nothing known left: not asked
  GoOn({runner, console}, {kSpeedProfile, false}, runs);
  for (const FakeRunner::Ran& ran : runner.RanSoFar()) EXPECT_NE(ran.serial, "P3") << ran.line;
  EXPECT_TRUE(Succeeded(runs[0].result));
  EXPECT_TRUE(Succeeded(runs[1].result));
  EXPECT_EQ(runs[1].base, (Lines{"b.two", "c.three"}));
  // The folder keeps the profile's one script file.
  EXPECT_TRUE(std::filesystem::exists("Speed.txt"));
  EXPECT_FALSE(std::filesystem::exists("Speed-2.txt"));
  EXPECT_TRUE(Contains(console.Shown(), "编译中, 请耐心等待...."));
}

TEST_F(GoOnOfPhonesTest, APhoneNotBackCompilesNothingAndSaysWhy) {
  runner.On(kPackagesLine, AdbError("adb: device 'P1' not found\n"), "P1");
  runner.On(kRecordLine, AdbError("adb: device 'P1' not found\n"), "P1");
  std::vector<PhoneRun> runs{{.serial = "P1", .result = CutIn({"a.one"}, "a.one")}};
  GoOn({runner, console}, {kSpeedProfile, false}, runs);
  EXPECT_EQ(runner.TimesRan("adb shell < Speed.txt"), 0u);
  EXPECT_EQ(runs[0].hints.size(), 1u);
  // The checks' line while it was asked, then a clear screen: its result
  // says only that.
  EXPECT_EQ(console.Shown(), "正在检查手机....\n\f");
}

// The apps a compile choice left, as the phone's record tells them: a run
// of them alone, the apps that failed before kept, names that are no
// package names left out of the script.
TEST(StepOfAppsTest, ARunOfTheAppsAndTheirScript) {
  const GoOnStep step = StepOfApps(kSpeedProfile, "P1", {{"a.one", "not a name", "c.three"}, {"c.three"}});
  EXPECT_EQ(step.run.serial, "P1");
  EXPECT_FALSE(step.run.full);
  EXPECT_EQ(step.run.base, (Lines{"a.one", "not a name", "c.three"}));
  EXPECT_EQ(step.run.failed_before, (Lines{"c.three"}));
  EXPECT_EQ(step.run.names_left_out, 1u);
  ASSERT_TRUE(step.script.has_value());
  EXPECT_EQ(step.script->apps, 2u);
  EXPECT_TRUE(Succeeded(step.run.result));
  EXPECT_FALSE(StepOfApps(kSpeedProfile, "P1", {}).script.has_value());
}

}  // namespace
