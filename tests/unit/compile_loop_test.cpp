// The compile itself in-process: each phone's output read for its verdict
// on the way, one phone's bytes passed through, several phones' lines each
// with its number, and the package lists asked before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile/compile_loop.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

// Drives the compile, the going on and the package listing against a fake runner and console, with
// no phone or adb involved. A test first registers the replies, keyed by command and, where phones
// must differ, by serial; the call under test then runs those commands, and the test checks the
// results and the text shown. Results come back one per phone, in the order the phones were passed
// in.
constexpr char kPackages[] = "adb shell -n cmd package list packages";
// The tests hand this command to the code themselves, while the list command above is built by the
// code under test, so that text has to agree with what the code asks.
constexpr char kCompile[] = "adb shell < Speed.txt";
constexpr char kWindowTitle[] = "= Kestrova   v0.05   by Varnholt";
const std::vector<std::string> kApps = {"a.one", "b.two"};
// adb reads ANDROID_SERIAL to choose its phone, so one such environment stands for one phone.
const Environment kP1 = {{"ANDROID_SERIAL", "P1"}};
const Environment kP2 = {{"ANDROID_SERIAL", "P2"}};

class CompileLoopTest : public ::testing::Test {
 protected:
  std::vector<CompileResult> Compile(const std::vector<Environment>& phones) {
    // A call with {{}} means one phone with an empty environment, not an empty list of phones.
    return CompileOnPhones({runner, console}, kCompile, phones, {});
  }

  // gtest builds a new fixture for each test, so no reply or shown text carries over to the next
  // one.
  FakeRunner runner;
  FakeConsole console;
};

TEST_F(CompileLoopTest, OnePhonesBytesPassThroughLessTheEndMarker) {
  runner.On(kPackages, FakeReply{PackageLines(kApps)});
  runner.On(kCompile, FakeReply{PmCompile(kApps), "warning: slow\n"});
  const std::vector<CompileResult> results = Compile({{}});
  // Only the compile's output and its errors are shown: the package list was asked too, yet its
  // lines are absent here and turn up in results[0].packages.
  EXPECT_EQ(console.Shown(), "1/2: a.one\n2/2: b.two\nSuccess\nwarning: slow\n");
  // ASSERT rather than EXPECT, as the checks below index results[0] and must not run on an empty
  // vector.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(Succeeded(results[0]));
  EXPECT_EQ(results[0].packages, kApps);
  EXPECT_EQ(results[0].progress.apps, 2u);
  // The program's own title again once it has ended, and Ctrl+C's words gone.
  ASSERT_FALSE(console.Titles().empty());
  EXPECT_EQ(console.Titles().back(), kWindowTitle);
  EXPECT_FALSE(console.InterruptWordsLeft());
}

TEST_F(CompileLoopTest, APhonesCompileEndsWithAWholeLineOnTheScreen) {
  runner.On(kPackages, FakeReply{PackageLines(kApps)});
  // The reply stops at the first app with neither a line end nor an end marker. The screen still
  // gets a closing "\n", and the verdict is cut short.
  runner.On(kCompile, FakeReply{"1/2: a.one"});
  const std::vector<CompileResult> results = Compile({{}});
  EXPECT_EQ(console.Shown(), "1/2: a.one\n");
  EXPECT_EQ(VerdictOf(results[0]), CompileVerdict::kCutShort);
}

TEST_F(CompileLoopTest, SeveralPhonesLinesEachGoOutWholeWithTheirNumber) {
  for (const char* serial : {"P1", "P2"}) runner.On(kPackages, FakeReply{PackageLines(kApps)}, serial);
  runner.On(kCompile, FakeReply{PmCompile(kApps)}, "P1");
  // "error: closed" has no line end of its own, but must still come out as a whole line under P2's
  // number.
  runner.On(kCompile, FakeReply{PmCompile(kApps, {"b.two"}), "error: closed"}, "P2");
  const std::vector<CompileResult> results = Compile({kP1, kP2});
  EXPECT_EQ(console.Shown(),
            "[1] 1/2: a.one\n[1] 2/2: b.two\n[1] Success\n"
            "[2] 1/2: a.one\n[2] 2/2: b.two\n[2] Failure: package b.two could not be compiled\n[2] error: closed\n");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(Succeeded(results[0]));
  EXPECT_EQ(VerdictOf(results[1]), CompileVerdict::kFailed);
}

TEST_F(CompileLoopTest, AdbsTroubleIsReadFromItsErrors) {
  runner.On(kPackages, AdbError("error: device unauthorized.\n"));
  runner.On(kCompile, AdbError("error: device unauthorized.\n"));
  const std::vector<CompileResult> results = Compile({{}});
  // Both commands met the same trouble, and the list holds it once.
  EXPECT_EQ(results[0].troubles, std::vector<AdbTrouble>{AdbTrouble::kUnauthorized});
  EXPECT_TRUE(results[0].packages.empty());
}

TEST(AskPackageListsTest, ACountOnlyFromAListingThatEndedWell) {
  FakeRunner runner;
  runner.On(kPackages, FakeReply{PackageLines(kApps)}, "P1");
  // Both names arrive, but exit code 1 means the list may be incomplete, so P2 must get no count.
  runner.On(kPackages, FakeReply{PackageLines(kApps), "error: device offline\n", {.exit_code = 1}}, "P2");
  const std::vector<PackageListing> listings = AskPackageLists(runner, {kP1, kP2});
  ASSERT_EQ(listings.size(), 2u);
  EXPECT_EQ(listings[0].count, 2u);
  EXPECT_EQ(listings[0].names, kApps);
  EXPECT_FALSE(listings[1].count);
  EXPECT_EQ(listings[1].troubles, std::vector<AdbTrouble>{AdbTrouble::kOffline});
}

// Going on: each app's verdict is its own, and the title counts over the
// script's apps from the start.
TEST(GoOnOnPhonesTest, EachAppsVerdictIsItsOwn) {
  FakeRunner runner;
  FakeConsole console;
  // The bare "Failure" names no app and so falls on b.two, announced just before it. The phone's
  // verdict is then failed although the end marker says 0.
  runner.On(kCompile, FakeReply{"1/2: a.one\nSuccess\n2/2: b.two\nFailure\nkestrova-end:0\n"}, "P1");
  const std::vector<CompileResult> results = GoOnOnPhones({runner, console}, {{kCompile, kP1}}, {2});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(VerdictOf(results[0]), CompileVerdict::kFailed);
  EXPECT_EQ(std::vector<std::string>(results[0].failed_apps.begin(), results[0].failed_apps.end()),
            std::vector<std::string>{"b.two"});
  // Going on works from the script's own apps, so the package list must not be asked again.
  EXPECT_EQ(runner.TimesRan(kPackages), 0u);
}

}  // namespace
