// How a compile on one phone ended, from what it said, and what one
// phone's run left to go on with.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device/phone/phone_run.h"

namespace {

using Lines = std::vector<std::string>;

// Checks two things about a finished compile on plain values, with no phone and no adb: the
// verdict its result gets, and what the run leaves behind. VerdictOf weighs the phone's end
// status, adb's exit, the failed apps and the troubles adb named, and Succeeded has to agree with
// it. PhoneRun takes such a result and works out the apps still to do, while two readings of the
// disk give the space the compile used.
constexpr CompileVerdict kSucceeded = CompileVerdict::kSucceeded;
constexpr CompileVerdict kFailed = CompileVerdict::kFailed;
constexpr CompileVerdict kCutShort = CompileVerdict::kCutShort;
constexpr CompileVerdict kNotCompiled = CompileVerdict::kNotCompiled;

// The rows fill CompileResult by position: adb's run with its exit status, the failed apps, how
// many more failed unlisted, then the phone's own status, which is empty when no end marker came.
// Reordering those members would change what the rows mean.
struct VerdictCase {
  const char* name;
  CompileResult result;
  CompileVerdict verdict;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, FromTheMarkerAdbAndTheApps) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(VerdictOf(c.result), c.verdict);
  // Only kSucceeded counts as success: kNotCompiled does not, although the phone itself reported
  // no failure.
  EXPECT_EQ(Succeeded(c.result), c.verdict == kSucceeded);
}

// The phone's status is 0 and no app failed, so the apps passed in are all that can turn this
// result from kSucceeded into kNotCompiled.
CompileResult RecordShows(Lines not_compiled) {
  CompileResult result{{0, false, {}}, {}, 0, 0};
  result.done_apps = {"a.one", "b.two"};
  result.not_compiled = std::move(not_compiled);
  return result;
}

// Without the phone's status the cause decides: adb not started, or a trouble such as kOffline, is
// kFailed, while no trouble, or kOtherAdb alone, is kCutShort, even if apps had failed by then.
// With the status, one failed app or a nonzero status from either side is enough for kFailed.
INSTANTIATE_TEST_SUITE_P(
    Results, VerdictTest,
    ::testing::Values(
        VerdictCase{"Success", {{0, false, {}}, {}, 0, 0}, kSucceeded},
        VerdictCase{
            "SuccessSaysNothingOfTroubles", {{0, false, {}}, {}, 0, 0, {}, {AdbTrouble::kOtherAdb}}, kSucceeded},
        VerdictCase{
            "AppsFailedWithStatusZero", {{0, false, {}}, {"com.android.chrome", "com.google.maps"}, 0, 0}, kFailed},
        VerdictCase{"AppsFailedWithStatusOne", {{0, false, {}}, {"com.android.chrome"}, 0, 1}, kFailed},
        VerdictCase{"SomeUnlisted", {{0, false, {}}, {"a.b"}, 3, 0}, kFailed},
        VerdictCase{"PhoneStatusOnly", {{0, false, {}}, {}, 0, 1}, kFailed},
        VerdictCase{"AdbStatusAfterTheMarker", {{255, false, {}}, {}, 0, 0}, kFailed},
        VerdictCase{"AdbMissing", {{127, true, {}}, {}, 0, {}}, kFailed},
        VerdictCase{"AdbMissingBesideTheProgram", {{9009, true, {}}, {}, 0, {}}, kFailed},
        VerdictCase{"AdbMissingFromInsideAZip", {{9009, true, {}}, {}, 0, {}}, kFailed},
        VerdictCase{"InterpreterNotStarted", {{127, false, "Permission denied"}, {}, 0, {}}, kFailed},
        VerdictCase{"NoMarkerButAdbNamedTheTrouble", {{1, false, {}}, {}, 0, {}, {}, {AdbTrouble::kOffline}}, kFailed},
        VerdictCase{"AnotherAdbAndNoDevice",
                    {{1, false, {}}, {}, 0, {}, {}, {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}},
                    kFailed},
        VerdictCase{
            "AppsFailedBesideAnotherAdb", {{0, false, {}}, {"a.b"}, 0, 0, {}, {AdbTrouble::kOtherAdb}}, kFailed},
        VerdictCase{"CutOnAndroid7To13", {{0, false, {}}, {}, 0, {}, {3, 6}}, kCutShort},
        VerdictCase{"CutOnAndroid14", {{255, false, {}}, {}, 0, {}, {3, {}}}, kCutShort},
        VerdictCase{"CutBeforeAnyApp", {{1, false, {}}, {}, 0, {}, {}}, kCutShort},
        VerdictCase{"CutAfterFailedApps", {{0, false, {}}, {"a.b"}, 0, {}, {2, {}}}, kCutShort},
        VerdictCase{"CutByAnotherAdb", {{0, false, {}}, {}, 0, {}, {2, 6}, {AdbTrouble::kOtherAdb}}, kCutShort},
        // The phone said Success, its record says otherwise.
        VerdictCase{"RecordShowsAppsNotCompiled", RecordShows({"b.two"}), kNotCompiled},
        VerdictCase{"RecordShowsEveryAppCompiled", RecordShows({}), kSucceeded}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What a run leaves -----------------------------------------------------

const Lines kPackages = {"a.one", "b.two", "c.three"};

CompileResult FailedApps(AppNames failed) { return {{0, false, {}}, std::move(failed), 0, 0}; }

// The packages are the phone's whole list in both tests that use this, so a run of going on has to
// ignore them in favour of its own base.
CompileResult CutAfter(AppNames done) {
  CompileResult result;
  result.done_apps = std::move(done);
  result.packages = kPackages;
  return result;
}

TEST(PhoneRunTest, AFullRunLeavesWhatItDidNotGetToOfThePhonesList) {
  const PhoneRun run{.result = CutAfter({"a.one"})};
  EXPECT_EQ(run.Left(), (Lines{"b.two", "c.three"}));
}

TEST(PhoneRunTest, ARunOfGoingOnLeavesWhatItDidNotGetToOfItsOwnApps) {
  // Taking b.two from the phone's list would leave a.one as well; taking it from the base leaves
  // c.three alone.
  const PhoneRun run{.base = {"b.two", "c.three"}, .full = false, .result = CutAfter({"b.two"})};
  EXPECT_EQ(run.Left(), (Lines{"c.three"}));
}

// An app that failed on the run before and again on this one fails on the
// phone itself: it is not offered a third time.
TEST(PhoneRunTest, AppsFailingAgainAreNotLeft) {
  const PhoneRun run{.result = FailedApps({"a.one", "b.two"}), .failed_before = {"a.one"}};
  EXPECT_EQ(run.Left(), (Lines{"b.two"}));
}

// An empty reading means the phone did not tell its space; an empty result means no use of space
// can be claimed.
struct SpaceCase {
  const char* name;
  std::optional<DiskSpace> before;
  std::optional<DiskSpace> after;
  std::optional<std::uint64_t> took;
  bool short_of_space;
};

class SpaceTookTest : public ::testing::TestWithParam<SpaceCase> {};

// Both answers come from the same pair of readings, so a row also shows that a run which took
// nothing is never said to have left the phone short.
TEST_P(SpaceTookTest, FromTheSpaceBeforeAndAfter) {
  const SpaceCase& c = GetParam();
  const PhoneRun run{.space_before = c.before, .space_after = c.after};
  EXPECT_EQ(run.SpaceTook(), c.took);
  EXPECT_EQ(run.LeftShortOfSpace(), c.short_of_space);
}

constexpr std::uint64_t kGib = std::uint64_t{1} << 20;  // in KiB

// DiskSpace holds the total, then what is free. From 3 GiB free to 1 the compile took 2 and left
// too little; from 10 to 9 it took 1 and left enough. In the Freed row the free space grows, where
// an unsigned before minus after would wrap to a huge number.
INSTANTIATE_TEST_SUITE_P(
    Runs, SpaceTookTest,
    ::testing::Values(
        SpaceCase{"Took", DiskSpace{64 * kGib, 10 * kGib}, DiskSpace{64 * kGib, 9 * kGib}, kGib, false},
        SpaceCase{"TookAndLeftTooLittle", DiskSpace{64 * kGib, 3 * kGib}, DiskSpace{64 * kGib, kGib}, 2 * kGib, true},
        // Little space that the compile did not take is not its doing.
        SpaceCase{"LittleBeforeAndAfter", DiskSpace{64 * kGib, kGib}, DiskSpace{64 * kGib, kGib}, {}, false},
        SpaceCase{"Freed", DiskSpace{64 * kGib, kGib}, DiskSpace{64 * kGib, 2 * kGib}, {}, false},
        SpaceCase{"NotToldAfter", DiskSpace{64 * kGib, kGib}, {}, {}, false},
        SpaceCase{"NotToldBefore", {}, DiskSpace{64 * kGib, kGib}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
