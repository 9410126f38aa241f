// The record check in-process: each phone's own record read after a
// success, and the apps it names still not compiled.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/compile/record_check.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

// The fake runner's replies are keyed by this exact text together with the serial, and the list of
// commands run is compared with it, so it must match what the record check sends word for word.
constexpr char kRecord[] = "adb shell -n dumpsys -t 60 package dexopt";
const Environment kP1 = {{"ANDROID_SERIAL", "P1"}};
const Environment kP2 = {{"ANDROID_SERIAL", "P2"}};

// A result with exit code 0, no failed apps and `done` as the apps reported compiled; a test adds
// failures itself.
CompileResult SucceededWith(AppNames done) {
  CompileResult result{{0, false, {}}, {}, 0, 0};
  result.done_apps = std::move(done);
  return result;
}

TEST(ReadRecordsTest, NothingForAPhoneWhoseRecordCouldNotBeRead) {
  FakeRunner runner;
  runner.On(kRecord, FakeReply{DexoptRecord({{"a.one", "speed"}})}, "P1");
  // P2 gives the same readable record as P1, so only exit code 255 can make its entry empty.
  runner.On(kRecord, FakeReply{DexoptRecord({{"a.one", "speed"}}), "", {.exit_code = 255}}, "P2");
  const std::vector<std::optional<DexoptRecordReader>> records = ReadRecords(runner, {kP1, kP2});
  // Results stay in phone order, one each, with an empty entry for an unread record; the indexing
  // below relies on that.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0]);
  EXPECT_FALSE(records[1]);
}

TEST(CheckRecordsTest, NamesTheAppsTheRecordShowsNotCompiled) {
  FakeRunner runner;
  // Compiled at install, not by this compile.
  runner.On(kRecord, FakeReply{DexoptRecord({{"a.one", "speed"}, {"b.two", "verify", "install"}})}, "P1");
  // The phone reported both apps done, but its record has b.two at "verify" instead of "speed", so
  // only b.two is named and the verdict changes.
  std::vector<CompileResult> outcomes{SucceededWith({"a.one", "b.two"})};
  CheckRecords(runner, "speed", {kP1}, outcomes);
  EXPECT_EQ(outcomes[0].not_compiled, std::vector<std::string>{"b.two"});
  EXPECT_EQ(VerdictOf(outcomes[0]), CompileVerdict::kNotCompiled);
}

// Only a success is checked: nothing else is taken for a compile done.
TEST(CheckRecordsTest, OnlyPhonesThatSucceededWithAppsDoneAreAsked) {
  FakeRunner runner;
  runner.On(kRecord, FakeReply{DexoptRecord({{"a.one", "speed"}})}, "P2");
  CompileResult failed = SucceededWith({"a.one"});
  failed.failed_apps = {"b.two"};
  // Outcomes pair with phones by position: P1 has a failed app despite a.one being done, P2
  // qualifies, and P3 has no done apps to look up.
  std::vector<CompileResult> outcomes{failed, SucceededWith({"a.one"}), SucceededWith({})};
  CheckRecords(runner, "speed", {kP1, kP2, {{"ANDROID_SERIAL", "P3"}}}, outcomes);
  // Comparing the whole list also catches an extra query to P1 or P3.
  EXPECT_EQ(runner.RanSoFar(), (std::vector<FakeRunner::Ran>{{kRecord, "P2"}}));
  EXPECT_TRUE(Succeeded(outcomes[1]));
}

TEST(CheckRecordsTest, ARecordThatCannotBeReadLeavesTheSuccess) {
  FakeRunner runner;
  // An unreadable record proves nothing about a.one, so the outcome must stay as it was.
  runner.On(kRecord, AdbError("error: closed\n"), "P1");
  std::vector<CompileResult> outcomes{SucceededWith({"a.one"})};
  CheckRecords(runner, "speed", {kP1}, outcomes);
  EXPECT_TRUE(Succeeded(outcomes[0]));
}

}  // namespace
