// What holds of a compile on each phone, asked in-process: each phone's
// packages and record read at once, and nothing known of a phone that did
// not tell both.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/compile/holds_check.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

constexpr char kPackages[] = "adb shell -n cmd package list packages";
constexpr char kRecord[] = "adb shell -n dumpsys -t 60 package dexopt";
const Environment kP1 = {{"ANDROID_SERIAL", "P1"}};
const Environment kP2 = {{"ANDROID_SERIAL", "P2"}};
const Environment kP3 = {{"ANDROID_SERIAL", "P3"}};

const std::vector<std::string> kApps = {"com.tencent.mm", "com.eg.android.AlipayGphone", "com.example.notes"};

// Two apps still compiled with speed, one updated since.
const std::string kHeldRecord = DexoptRecord({{"com.tencent.mm", "speed"},
                                              {"com.eg.android.AlipayGphone", "speed"},
                                              {"com.example.notes", "speed-profile", "install"}});

TEST(AskHoldsTest, EachPhonesHoldsInOrderAndNothingWhereEitherAnswerIsMissing) {
  FakeRunner runner;
  runner.On(kPackages, FakeReply{PackageLines(kApps)}, "P1");
  runner.On(kRecord, FakeReply{kHeldRecord}, "P1");
  // The package list did not come: which apps are installed is not known.
  runner.On(kPackages, FakeReply{"", "error: closed", {.exit_code = 1}}, "P2");
  runner.On(kRecord, FakeReply{kHeldRecord}, "P2");
  // The record was cut off by its time limit: half a record tells nothing.
  runner.On(kPackages, FakeReply{PackageLines(kApps)}, "P3");
  runner.On(kRecord, FakeReply{kHeldRecord.substr(0, 40), "", {.exit_code = 1, .timed_out = true}}, "P3");

  const std::vector<std::optional<PhoneHolds>> holds = AskHolds(runner, {kP1, kP2, kP3});

  ASSERT_EQ(holds.size(), 3u);
  ASSERT_TRUE(holds[0]);
  EXPECT_TRUE(holds[0]->HeldOnce());
  EXPECT_EQ(holds[0]->HoldingAtLeast(HeldMode::kSpeed), 2u);
  EXPECT_EQ(holds[0]->ToCompile(HeldMode::kSpeed), std::vector<std::string>{"com.example.notes"});
  EXPECT_FALSE(holds[1]);
  EXPECT_FALSE(holds[2]);
}

TEST(AskHoldsTest, AnAppTheRecordNamesButThePhoneNoLongerHasIsLeftOut) {
  FakeRunner runner;
  runner.On(kPackages, FakeReply{PackageLines({"com.tencent.mm", "com.eg.android.AlipayGphone"})});
  runner.On(kRecord, FakeReply{kHeldRecord});

  const std::vector<std::optional<PhoneHolds>> holds = AskHolds(runner, {{}});

  ASSERT_TRUE(holds.front());
  EXPECT_EQ(holds.front()->apps.size(), 2u);
  EXPECT_TRUE(holds.front()->ToCompile(HeldMode::kSpeed).empty());
}

TEST(AskHoldsTest, AnEmptyRecordTellsNothing) {
  FakeRunner runner;
  runner.On(kPackages, FakeReply{PackageLines(kApps)});
  runner.On(kRecord, FakeReply{""});
  EXPECT_FALSE(AskHolds(runner, {{}}).front());
}

}  // namespace
