// Menu choices 2 and 3 in-process: which phones compile, and what each
// answer of theirs and of the user leads to, with the phones answering as
// the fake runner says.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/adb/adb_commands.h"
#include "device/compile/compile_action.h"
#include "device/compile/compile_profiles.h"
#include "device/device_actions.h"
#include "fake_device.h"
#include "phone_answers.h"
#include "scratch_dir.h"

namespace {

using Kind = CompileTarget::Kind;

struct TargetCase {
  const char* name;
  // Serial and state of each phone, in the order adb lists them.
  std::vector<std::pair<std::string, std::string>> rows;
  Kind kind;
  // What is set for the adb commands that follow. Empty means that no phone is named and adb picks
  // by itself.
  Environment environment;
};

class TargetOfTest : public ::testing::TestWithParam<TargetCase> {};

// The rows are first turned into adb's own text and read back, so a change in ReadDeviceList can
// fail these cases as well as one in TargetOf.
TEST_P(TargetOfTest, FromAdbsList) {
  const CompileTarget target = TargetOf(ReadDeviceList(DevicesAttached(GetParam().rows)));
  EXPECT_EQ(target.kind, GetParam().kind);
  EXPECT_EQ(target.environment, GetParam().environment);
}

// The number of phones listed matters as well as the number ready. One unauthorized phone is left
// to adb, whose error explains it, but two unusable ones give kNoneUsable. With P2 offline beside
// P1, adb would refuse to choose between two, so ANDROID_SERIAL names P1. Two ready phones name
// none yet, because the user has still to pick.
INSTANTIATE_TEST_SUITE_P(
    Lists, TargetOfTest,
    ::testing::Values(TargetCase{"NoneListed", {}, Kind::kAdbsOwn, {}},
                      TargetCase{"OneUnauthorized", {{"P1", "unauthorized"}}, Kind::kAdbsOwn, {}},
                      TargetCase{
                          "SeveralNoneReady", {{"P1", "unauthorized"}, {"P2", "offline"}}, Kind::kNoneUsable, {}},
                      // adb's only phone needs no name: adb takes it.
                      TargetCase{"OneReady", {{"P1", "device"}}, Kind::kOne, {}},
                      TargetCase{"OneReadyBesideAnOfflineOne",
                                 {{"P2", "offline"}, {"P1", "device"}},
                                 Kind::kOne,
                                 {{"ANDROID_SERIAL", "P1"}}},
                      TargetCase{"TwoReady", {{"P1", "device"}, {"P2", "device"}}, Kind::kAskUser, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LetterCase {
  // Empty when no letter was taken, which leads back to the menu.
  std::optional<char> taken;
  AfterResult after;
};

class AfterResultOfTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(AfterResultOfTest, ByTheLetterTaken) { EXPECT_EQ(AfterResultOf(GetParam().taken), GetParam().after); }

INSTANTIATE_TEST_SUITE_P(Letters, AfterResultOfTest,
                         ::testing::Values(LetterCase{'R', AfterResult::kGoOn}, LetterCase{'W', AfterResult::kPair},
                                           LetterCase{'U', AfterResult::kUndo},
                                           LetterCase{'T', AfterResult::kTimeStarts},
                                           LetterCase{std::nullopt, AfterResult::kBack}));

// --- The whole choice, in-process ------------------------------------------

const std::vector<std::string> kApps = {"com.android.settings", "com.example.notes"};
// The fake runner's answers are set up under these whole lines, and the lines that ran are
// compared with them, so a changed blank or option in the program's command shows up here.
constexpr char kDevices[] = "adb devices -l";
// One call to the phone asks for space, battery and heat together; the echoed ==battery== and
// ==thermal== lines mark where one answer ends and the next begins.
constexpr char kHealth[] =
    "adb shell -n \"df -k /data; echo ==battery==; dumpsys battery; echo ==thermal==; dumpsys thermalservice\"";
constexpr char kPackages[] = "adb shell -n cmd package list packages";
// The one shell command without -n: that option cuts adb shell off from standard input, and here
// the script arrives through it.
constexpr char kCompileSpeed[] = "adb shell < Speed.txt";
constexpr char kRecord[] = "adb shell -n dumpsys -t 60 package dexopt";
constexpr char kFreeSpace[] = "adb shell -n df -k /data";
// Sizes are counted in KiB, as df -k reports them, so 1 << 20 of them make one GiB.
constexpr unsigned long long kGib = 1ULL << 20;

// The record of a phone whose apps the phone compiled itself, at rest.
const FakeReply kNothingHolds{
    DexoptRecord({{kApps[0], "speed-profile", "bg-dexopt"}, {kApps[1], "speed-profile", "bg-dexopt"}})};

// Built on the scratch folder because a compile writes Speed.txt under a relative name, and the
// tests read that file back.
class CompileActionTest : public ScratchDirTest {
 protected:
  // A phone that compiles `kApps` as `compile` says, named by `serial`
  // (empty: adb's only phone). Its record shows no app compiled before
  // the compile (what holds is read first), every app after it.
  void Phone(const std::string& serial, const FakeReply& compile, unsigned long long available_kib = 30 * kGib) {
    runner.On(kHealth, FakeReply{PhoneHealthAnswer(available_kib)}, serial);
    runner.On(kPackages, FakeReply{PackageLines(kApps)}, serial);
    runner.On(kCompileSpeed, compile, serial);
    // Two answers, given in the order of asking: the first for the look at what holds, the second
    // for the check after the compile. A further reading of the record before the compile would
    // shift them.
    runner.On(kRecord, {kNothingHolds, FakeReply{DexoptRecord({{kApps[0], "speed"}, {kApps[1], "speed"}})}}, serial);
    // One GiB less than the health answer, as if the compile had used it. The number is unsigned,
    // so available_kib must be at least kGib; the phone at risk passes exactly that and ends at 0.
    runner.On(kFreeSpace, FakeReply{DataSpace(available_kib - kGib)}, serial);
  }
  // A phone listed beside others that is only asked what holds on it.
  void Listed(const std::string& serial) {
    // No answer is set up here for the health or compile commands, since a phone that is merely
    // listed should get neither.
    runner.On(kPackages, FakeReply{PackageLines(kApps)}, serial);
    runner.On(kRecord, kNothingHolds, serial);
  }
  // Each run gets a new console with its own typed lines, but the runner stays. Its answers and
  // counts carry over when a test calls this twice.
  void Run(std::vector<std::string> typed) {
    console = FakeConsole(std::move(typed));
    RunCompile({runner, console}, kSpeedProfile, "OFF");
  }
  std::vector<FakeRunner::Ran> Ran() const { return runner.RanSoFar(); }

  FakeRunner runner;
  FakeConsole console;
};

// The packages are listed twice: once to see what holds, once more for the compile itself. The
// record is likewise read before and after. The single Enter typed belongs to the result screen,
// since nothing is asked before a healthy phone compiles.
TEST_F(CompileActionTest, OnePhoneIsAskedCompiledCheckedAndMeasured) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}})});
  Phone("", FakeReply{PmCompile(kApps)});
  Run({""});
  // What holds is asked after the health: nothing does, so it compiles at once.
  EXPECT_EQ(Ran(),
            (std::vector<FakeRunner::Ran>{{kDevices, ""},
                                          {kHealth, ""},
                                          {kPackages, ""},
                                          {kRecord, ""},
                                          {kPackages, ""},
                                          {kCompileSpeed, ""},
                                          {kRecord, ""},
                                          {kFreeSpace, ""}}));
  EXPECT_TRUE(Contains(console.Shown(), "正在检查手机....\n\f编译中, 请耐心等待....\n"));
  EXPECT_TRUE(Contains(console.Shown(), "编译完成!!"));
  EXPECT_EQ(ScratchDirTest::Slurp("Speed.txt"), "cmd package compile -m speed -f -a; echo kestrova-end:$?");
  // A typed line left over would mean that a question the test expects was never asked.
  EXPECT_TRUE(console.AllRead());
  EXPECT_FALSE(console.InterruptWordsLeft());
}

// Two phones are listed and one is ready, so the target is P1 by name. Every command after the
// listing has to carry that serial, otherwise adb would face two phones; the listing itself
// concerns them all and carries none.
TEST_F(CompileActionTest, APhoneBesideOnesAdbCannotUseIsNamed) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P2", "unauthorized"}, {"P1", "device"}})});
  Phone("P1", FakeReply{PmCompile(kApps)});
  Run({""});
  for (const FakeRunner::Ran& ran : Ran()) {
    if (ran.line != kDevices) EXPECT_EQ(ran.serial, "P1") << ran.line;
  }
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
}

TEST_F(CompileActionTest, SeveralPhonesNoneReadyCompileNothing) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "unauthorized"}, {"P2", "offline"}})});
  Run({""});
  // The listing is the whole run: with several phones and none ready, adb's own error could not
  // say which one was meant, so no further command is sent.
  EXPECT_EQ(Ran(), (std::vector<FakeRunner::Ran>{{kDevices, ""}}));
  EXPECT_TRUE(Contains(console.Shown(), "没有可用的手机, 未编译:"));
}

// adb's own words say why, and the result names the next step.
TEST_F(CompileActionTest, NoPhoneLeavesItToAdb) {
  runner.On(kDevices, FakeReply{DevicesAttached({})});
  runner.On(kPackages, AdbError("adb: no devices/emulators found\n"));
  runner.On(kCompileSpeed, AdbError("adb: no devices/emulators found\n"));
  runner.On(AdbVersionCommand(), FakeReply{AdbVersion("33.0.3-8952118")});
  Run({""});
  // An empty list leaves the target to adb, so the compile command still runs once, just to get
  // adb's error. The health question is skipped, as there is no phone to answer it.
  EXPECT_EQ(runner.TimesRan(kHealth), 0u);
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
  EXPECT_TRUE(Contains(console.Shown(), "未检测到手机"));
  EXPECT_TRUE(Contains(console.Shown(), "输入 W 并按 Enter"));
}

// An adb that cannot pair: no W below the verdict, what would make it possible instead.
TEST_F(CompileActionTest, NoPhoneAndAnAdbThatCannotPairOffersNoW) {
  // Same answers as in the test before except for adb's version: 33.0.3 offers pairing by W,
  // 29.0.6 does not. The verdict that no phone was found stays the same in both.
  runner.On(kDevices, FakeReply{DevicesAttached({})});
  runner.On(kPackages, AdbError("adb: no devices/emulators found\n"));
  runner.On(kCompileSpeed, AdbError("adb: no devices/emulators found\n"));
  runner.On(AdbVersionCommand(), FakeReply{AdbVersion("29.0.6-debian")});
  Run({""});
  EXPECT_TRUE(Contains(console.Shown(), "未检测到手机"));
  EXPECT_FALSE(Contains(console.Shown(), "输入 W 并按 Enter"));
  EXPECT_TRUE(Contains(console.Shown(), "无线调试需要较新的 adb"));
}

// A picks all the phones and Enter leaves the result. Both compile commands have the same text
// here, so the serial is what tells them apart, and they start in the order of adb's list.
TEST_F(CompileActionTest, AllPhonesCompileAtOnceEachByItsSerial) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "device"}})});
  Phone("P1", FakeReply{PmCompile(kApps)});
  Phone("P2", FakeReply{PmCompile(kApps)});
  Run({"A", ""});
  std::vector<std::string> compiled;
  for (const FakeRunner::Ran& ran : Ran()) {
    if (ran.line == kCompileSpeed) compiled.push_back(ran.serial);
  }
  EXPECT_EQ(compiled, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_TRUE(Contains(console.Shown(), "编译完成!!"));
}

TEST_F(CompileActionTest, OneOfSeveralPhonesCompilesAlone) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "device"}})});
  Listed("P1");
  Phone("P2", FakeReply{PmCompile(kApps)});
  Run({"2", ""});
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
  // Before the list each phone is asked what holds on it; then only P2.
  const std::vector<FakeRunner::Ran> ran = Ran();
  // Five commands come before the choice: one listing, two package lists and two records. From
  // index 5 on everything must go to P2.
  ASSERT_GE(ran.size(), 5u);
  for (std::size_t i = 5; i < ran.size(); ++i) EXPECT_EQ(ran[i].serial, "P2") << ran[i].line;
}

TEST_F(CompileActionTest, BackAtTheListCompilesNothing) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "device"}})});
  Listed("P1");
  Listed("P2");
  Run({""});
  // Each question goes to both phones before the next one is asked: packages from P1 and P2, then
  // records from P1 and P2. Enter at the list then ends the choice with nothing more sent.
  EXPECT_EQ(Ran(),
            (std::vector<FakeRunner::Ran>{
                {kDevices, ""}, {kPackages, "P1"}, {kPackages, "P2"}, {kRecord, "P1"}, {kRecord, "P2"}}));
}

TEST_F(CompileActionTest, APhoneAtRiskCompilesOnlyWhenTheUserSaysSo) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}})});
  // One GiB free is little enough to raise the question, against the 30 GiB of the other tests.
  Phone("", FakeReply{PmCompile(kApps)}, kGib);
  // Enter alone counts as no. The runner's counts carry over into the second run, so 0 and then 1
  // show that only the y started a compile.
  Run({""});
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 0u);
  Run({"y", ""});
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
}

TEST_F(CompileActionTest, ACutCompileGoesOnWithTheAppsLeftWhenAsked) {
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}})});
  // The answers without a serial serve the first compile, those under P1 the going on, so both can
  // use the same command line and still reply differently. P1's record has com.android.settings at
  // speed and com.example.notes at verify, which leaves one app and gives 1/1 in the script.
  Phone("", FakeReply{PmCompileCut(kApps, 1)});
  // Going on names the phone by its serial: it answers again, then
  // compiles the app it was cut in alone.
  runner.On(kPackages, FakeReply{PackageLines(kApps)}, "P1");
  runner.On(kRecord, FakeReply{DexoptRecord({{kApps[0], "speed"}, {kApps[1], "verify"}})}, "P1");
  runner.On(kCompileSpeed, FakeReply{"1/1: com.example.notes\nSuccess\nkestrova-end:0\n"}, "P1");
  Run({"R", ""});
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 2u);
  // What holds before, the compile's own list, going on's.
  EXPECT_EQ(runner.TimesRan(kPackages), 3u);
  // Going on writes over the first compile's script in the same file, so what is left is the one
  // app's line and an end marker with a fixed 0.
  EXPECT_EQ(ScratchDirTest::Slurp("Speed.txt"),
            "echo 1/1: com.example.notes; cmd package compile -m speed -f com.example.notes\necho kestrova-end:0\n");
  EXPECT_TRUE(Contains(console.Shown(), "编译完成!!"));
  EXPECT_TRUE(console.AllRead());
}

// --- A compile kept: the phone's record says what holds ----------------------

const std::vector<std::string> kSix = {"com.example.app1",
                                       "com.example.app2",
                                       "com.example.app3",
                                       "com.example.app4",
                                       "com.example.app5",
                                       "com.example.app6"};

// Four apps hold Speed, one was updated since, one set back by a system update.
std::string KeptRecord() {
  // The compiler filter decides: the first four are at speed and hold, while speed-profile and
  // verify do not count as Speed. That gives the 4 and 2 the screen shows for these six apps.
  return DexoptRecord({{kSix[0], "speed"},
                       {kSix[1], "speed"},
                       {kSix[2], "speed"},
                       {kSix[3], "speed"},
                       {kSix[4], "speed-profile", "install"},
                       {kSix[5], "verify", "vdex"}});
}

// The answers are set up without a serial, because P1 is the only phone listed and is not named.
// No compile answer is included; a test that gets as far as compiling adds its own.
class KeptCompileTest : public CompileActionTest {
 protected:
  void SetUp() override {
    CompileActionTest::SetUp();
    runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "device"}})});
    runner.On(kHealth, FakeReply{PhoneHealthAnswer(30 * kGib)});
    runner.On(kPackages, FakeReply{PackageLines(kSix)});
    runner.On(kRecord, FakeReply{KeptRecord()});
    runner.On(kFreeSpace, FakeReply{DataSpace(29 * kGib)});
  }
};

// The small r is taken like R. Of the six apps, app5 and app6 are not at speed, so the script
// counts 1/2 and 2/2 and names just these. The record read afterwards, under P1, shows both at
// speed, and that completes the compile.
TEST_F(KeptCompileTest, TheScreenComesFirstAndRCompilesOnlyWhatWasLost) {
  // Going on names the phone by its serial.
  runner.On(kCompileSpeed,
            FakeReply{"1/2: com.example.app5\nSuccess\n2/2: com.example.app6\nSuccess\nkestrova-end:0\n"},
            "P1");
  runner.On(kRecord, FakeReply{DexoptRecord({{kSix[4], "speed"}, {kSix[5], "speed"}})}, "P1");
  runner.On(kFreeSpace, FakeReply{DataSpace(29 * kGib)}, "P1");
  Run({"r", ""});
  EXPECT_TRUE(Contains(console.Shown(), "这台手机上 4 个应用仍保持 Speed 编译, 2 个应用没有:\n"));
  EXPECT_TRUE(Contains(console.Shown(), "输入 R 并按 Enter, 只编译没有保持的 2 个应用"));
  EXPECT_EQ(ScratchDirTest::Slurp("Speed.txt"),
            "echo 1/2: com.example.app5; cmd package compile -m speed -f com.example.app5\n"
            "echo 2/2: com.example.app6; cmd package compile -m speed -f com.example.app6\n"
            "echo kestrova-end:0\n");
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
  EXPECT_TRUE(Contains(console.Shown(), "编译完成!!"));
  EXPECT_TRUE(console.AllRead());
}

// A leaves aside what still holds and uses the -a line for every app instead of a list of names.
// It runs as a first compile does, without a serial, so its answer is set up without one.
TEST_F(KeptCompileTest, AEveryAppAgainRunsTheProfilesOneLine) {
  runner.On(kCompileSpeed, FakeReply{PmCompile(kSix)});
  Run({"A", ""});
  EXPECT_EQ(ScratchDirTest::Slurp("Speed.txt"), "cmd package compile -m speed -f -a; echo kestrova-end:$?");
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 1u);
  EXPECT_TRUE(console.AllRead());
}

// The x is refused with a hint and the question stays open; the Enter after it goes back. Both
// lines have to be read, or the typo would have ended the screen by itself.
TEST_F(KeptCompileTest, EnterOrATypoCompilesNothing) {
  Run({"x", ""});
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 0u);
  EXPECT_EQ(console.Screen(), "");  // back to the menu on a clear console
  EXPECT_TRUE(Contains(console.Shown(), "请输入 R, A 或 T; 直接按 Enter 返回主菜单."));
  EXPECT_FALSE(Contains(console.Shown(), "编译中"));
  EXPECT_TRUE(console.AllRead());
}

// Measured first, the phone's apps; then the same screen again.
TEST_F(KeptCompileTest, TMeasuresFirstAndComesBack) {
  // The list of the user's own apps fails, so the measuring stops at its first question and the
  // test needs no answers for app starts. T is followed by two Enters: one leaves that message,
  // the other the screen that comes back.
  runner.On("adb shell -n cmd package list packages -3", FakeReply{"", "", {.exit_code = 1}}, "P1");
  Run({"T", "", ""});
  EXPECT_EQ(runner.TimesRan("adb shell -n cmd package list packages -3"), 1u);
  EXPECT_EQ(runner.TimesRan(kCompileSpeed), 0u);
  const std::string shown = console.Shown();
  const std::string screen = "这台手机上 4 个应用仍保持 Speed 编译";
  ASSERT_TRUE(Contains(shown, screen));
  // Searching only from the failure message onward proves that the screen was shown a second time;
  // the check above already passes with the first. If the message were absent, find would give
  // npos and substr would throw.
  EXPECT_TRUE(Contains(shown.substr(shown.find("手机没有回应, 没有测速.")), screen));
  EXPECT_TRUE(console.AllRead());
}

// No phone, one adb cannot use, no adb: nothing compiles, and no line says it does.
TEST_F(CompileActionTest, NothingToCompileWritesNoCompilingLine) {
  // A single unauthorized phone is left to adb, so the package list and the compile command both
  // get adb's error. The user then sees the checking line and the reason, but no line claiming
  // that apps are being compiled.
  runner.On(kDevices, FakeReply{DevicesAttached({{"P1", "unauthorized"}})});
  runner.On(kPackages, AdbError("adb: device unauthorized.\n"));
  runner.On(kCompileSpeed, AdbError("adb: device unauthorized.\n"));
  Run({""});
  EXPECT_TRUE(Contains(console.Shown(), "正在检查手机....\n"));
  EXPECT_FALSE(Contains(console.Shown(), "编译中"));
  EXPECT_TRUE(Contains(console.Shown(), "手机尚未允许这台电脑进行 USB 调试, 没有编译任何应用."));
}

TEST_F(CompileActionTest, AScriptThatCannotBeWrittenRunsNothing) {
  // A folder with the script's name keeps the file from being opened for writing. That no command
  // ran, not even the device listing, shows that the script is written before adb is first called.
  std::filesystem::create_directory("Speed.txt");
  Run({""});
  EXPECT_TRUE(Ran().empty());
  EXPECT_TRUE(Contains(console.Shown(), "Speed.txt"));
}

}  // namespace
