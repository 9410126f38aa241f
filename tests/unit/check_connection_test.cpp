// Menu choice 1 in-process: adb's list as the phone side answers it, the
// one next step offered below it, and where each letter leads.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/adb/adb_commands.h"
#include "device/connect/check_connection.h"
#include "device/device_actions.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

constexpr char kWirelessOfferPart[] = "输入 W 并按 Enter";
constexpr char kStartTimesOfferPart[] = "输入 T 并按 Enter";

struct OfferCase {
  const char* name;
  std::string adb_output;
  std::vector<AdbTrouble> troubles;
  ChoiceOneOffer offer;
};

class OfferBelowTheListTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferBelowTheListTest, FromWhatAdbListed) {
  EXPECT_EQ(OfferBelowTheList(ReadDeviceList(GetParam().adb_output), GetParam().troubles), GetParam().offer);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, OfferBelowTheListTest,
    ::testing::Values(
        OfferCase{"NoneListed", DevicesAttached({}), {}, ChoiceOneOffer::kPair},
        OfferCase{"AdbSaysNoDevice", "", {AdbTrouble::kNoDevice}, ChoiceOneOffer::kPair},
        OfferCase{"OneReady", DevicesAttached({{"P1", "device"}}), {}, ChoiceOneOffer::kStartTimes},
        // The computer sees the other phone: its own step is the one to take.
        OfferCase{"OneReadyBesideAnOfflineOne",
                  DevicesAttached({{"P1", "device"}, {"P2", "offline"}}),
                  {},
                  ChoiceOneOffer::kStartTimes},
        OfferCase{"TwoReady", DevicesAttached({{"P1", "device"}, {"P2", "device"}}), {}, ChoiceOneOffer::kNone},
        OfferCase{"OneUnauthorized", DevicesAttached({{"P1", "unauthorized"}}), {}, ChoiceOneOffer::kNone},
        // adb could not say: nothing is offered on a guess.
        OfferCase{"NoListAtAll", "", {}, ChoiceOneOffer::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr char kPackages[] = "adb shell -n cmd package list packages";
constexpr char kRecord[] = "adb shell -n dumpsys -t 60 package dexopt";

struct NextStepCase {
  const char* name;
  ChoiceOneOffer offer;
  PairSupport support;
  std::optional<char> letter;
  std::vector<std::string> lines;
};

class NextStepForTest : public ::testing::TestWithParam<NextStepCase> {};

TEST_P(NextStepForTest, TheOfferOrWhatWouldMakeItPossible) {
  const NextStep next = NextStepFor(GetParam().offer, GetParam().support, {false, false});
  EXPECT_EQ(next.offer ? std::optional<char>(next.offer->letter) : std::nullopt, GetParam().letter);
  EXPECT_EQ(next.lines, GetParam().lines);
}

const std::string kNeedsNewerAdb =
    "没有数据线或电脑认不出手机? 无线调试需要较新的 adb: 请安装 Android SDK Platform-Tools 30 或更高版本的 adb, "
    "代替这台电脑上的 adb.";

INSTANTIATE_TEST_SUITE_P(
    Offers, NextStepForTest,
    ::testing::Values(NextStepCase{"PairWithAnAdbThatPairs", ChoiceOneOffer::kPair, PairSupport::kCanPair, 'W', {}},
                      // Not known: offered, and the pairing's own screen says so if it fails.
                      NextStepCase{"PairNotKnown", ChoiceOneOffer::kPair, PairSupport::kUnknown, 'W', {}},
                      NextStepCase{"PairTooOld", ChoiceOneOffer::kPair, PairSupport::kTooOld, std::nullopt,
                                   {kNeedsNewerAdb}},
                      NextStepCase{"StartTimes", ChoiceOneOffer::kStartTimes, PairSupport::kTooOld, 'T', {}},
                      NextStepCase{"None", ChoiceOneOffer::kNone, PairSupport::kCanPair, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class CheckConnectionTest : public ::testing::Test {
 protected:
  // A ready phone whose apps the phone compiled itself: no line of what holds.
  void NothingHolds(const std::string& serial) {
    runner.On(kPackages, FakeReply{PackageLines({"a.one"})}, serial);
    runner.On(kRecord, FakeReply{DexoptRecord({{"a.one", "speed-profile", "bg-dexopt"}})}, serial);
  }
  void Run(std::vector<std::string> typed) {
    console = FakeConsole(std::move(typed));
    CheckConnection({runner, console});
  }

  FakeRunner runner;
  FakeConsole console;
};

TEST_F(CheckConnectionTest, ShowsAdbsListAsItCameAndOffersTheTiming) {
  const std::string list = DevicesAttached({{"P1", "device"}});
  runner.On("adb devices -l", FakeReply{list});
  NothingHolds("P1");
  Run({""});
  EXPECT_TRUE(Contains(console.Shown(), list));
  EXPECT_TRUE(Contains(console.Shown(), kStartTimesOfferPart));
  EXPECT_FALSE(Contains(console.Shown(), kWirelessOfferPart));
  EXPECT_FALSE(Contains(console.Shown(), "上次编译"));
  EXPECT_TRUE(console.AllRead());
  // The list, then what holds on the ready phone.
  EXPECT_EQ(runner.RanSoFar().size(), 3u);
}

TEST_F(CheckConnectionTest, APhoneCompiledBeforeSaysWhatIsLeftOfIt) {
  runner.On("adb devices -l", FakeReply{DevicesAttached({{"P1", "device"}})});
  runner.On(kPackages, FakeReply{PackageLines({"a.one", "b.two", "c.three"})}, "P1");
  runner.On(kRecord,
            FakeReply{DexoptRecord({{"a.one", "speed"}, {"b.two", "speed"}, {"c.three", "speed-profile", "install"}})},
            "P1");
  Run({""});
  EXPECT_TRUE(
      Contains(console.Shown(), "\n上次编译的 3 个应用中, 2 个仍保持 Speed 编译; 1 个因应用更新已恢复默认.\n\n"));
}

TEST_F(CheckConnectionTest, TTimesTheOnePhoneByItsSerial) {
  runner.On("adb devices -l", FakeReply{DevicesAttached({{"P1", "device"}})});
  NothingHolds("P1");
  runner.On("adb shell -n cmd package list packages -3", FakeReply{"", "", {.exit_code = 1}}, "P1");
  Run({"t", ""});
  const std::vector<FakeRunner::Ran> ran = runner.RanSoFar();
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran[3], (FakeRunner::Ran{"adb shell -n cmd package list packages -3", "P1"}));
  EXPECT_TRUE(console.AllRead());
}

TEST_F(CheckConnectionTest, NoPhoneSeenOffersWirelessDebuggingAndWStartsIt) {
  runner.On("adb devices -l", FakeReply{DevicesAttached({})});
  runner.On(AdbVersionCommand(), FakeReply{AdbVersion("33.0.3-8952118")});
  // W, then Enter at the QR code's question goes back to the menu.
  Run({"W", ""});
  EXPECT_TRUE(Contains(console.Shown(), kWirelessOfferPart));
  EXPECT_TRUE(console.AllRead());
  EXPECT_TRUE(Contains(console.Shown(), "使用二维码配对设备"));
  EXPECT_EQ(runner.RanSoFar().size(), 2u);  // the list and adb's release: nothing paired
}

// An adb that cannot pair (Debian 12's): no W, and what would make wireless
// debugging possible in its place.
TEST_F(CheckConnectionTest, NoWirelessOfferWhereAdbCannotPair) {
  runner.On("adb devices -l", FakeReply{DevicesAttached({})});
  runner.On(AdbVersionCommand(), FakeReply{AdbVersion("29.0.6-debian")});
  Run({"W"});
  EXPECT_FALSE(Contains(console.Shown(), kWirelessOfferPart));
  EXPECT_TRUE(Contains(console.Shown(), "无线调试需要较新的 adb"));
  EXPECT_FALSE(Contains(console.Shown(), "使用二维码配对设备"));
  EXPECT_TRUE(console.AllRead());
}

TEST_F(CheckConnectionTest, ALetterNotOfferedGoesBack) {
  runner.On("adb devices -l", FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "device"}})});
  NothingHolds("P1");
  NothingHolds("P2");
  Run({"T"});
  EXPECT_FALSE(Contains(console.Shown(), kStartTimesOfferPart));
  EXPECT_EQ(runner.RanSoFar().size(), 5u);  // the list, and what holds on each
}

TEST_F(CheckConnectionTest, MissingAdbIsSaidBelowTheList) {
  runner.On("adb devices -l", FakeReply{"", "sh: 1: adb: not found\n", {.exit_code = 127, .command_missing = true}});
  Run({""});
  // Where the interpreter looks for it decides the cause named (Windows:
  // the working folder first, the zip's adb.exe beside kestrova.exe).
  const std::string shown = console.Shown();
  EXPECT_TRUE(Contains(shown, "未找到 adb.") || Contains(shown, "当前文件夹中没有 adb.exe.") ||
              Contains(shown, "找不到 adb."))
      << shown;
}

}  // namespace
