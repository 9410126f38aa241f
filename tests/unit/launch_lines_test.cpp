// What phones of several releases print when asked for an app's launcher
// activity, when one of its cold starts is timed, and about a screen that is
// off or locked.

#include "device/phone/launch_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Kind = LauncherActivity::Kind;

// One printed answer to the question which activity launches an app, with the reading expected of
// it. The rows below fill it by position, so a field moved here must be moved in each row too.
struct ResolveCase {
  // Becomes the last part of the test's name through the lambda that closes the table, so
  // googletest needs it unique in the table and made of letters, digits and underscores.
  const char* name;
  // The app asked about. It has to equal the whole part before the slash: asked for "com.example",
  // the answer "com.example.app/.Main" is refused, though it begins with the same text.
  const char* package;
  const char* output;
  // kNone goes with output that holds no component at all: nothing printed, "No activity found",
  // an error text. kUnusable goes with a component that is there but refused: another package's,
  // one without a class name, or one with a character such as ";", "$" or a quote in it.
  Kind kind;
  // The component as the phone wrote it, short or whole class name alike, without its line end. It
  // is empty for kUnusable as well as kNone, so refused text never reaches the caller through this
  // field.
  const char* component;
};

// Adds no set-up of its own; it only ties the row type to the tests, and GetParam() then gives the
// row being run.
class LauncherActivityTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(LauncherActivityTest, TakesOnlyTheAskedAppsOwnActivity) {
  const LauncherActivity activity = ReadLauncherActivity(GetParam().package, GetParam().output);
  EXPECT_EQ(activity.kind, GetParam().kind);
  EXPECT_EQ(activity.component, GetParam().component);
}

// The line that comes before the component in brief output. The table spells such lines out in its
// rows; this one serves the test that has nothing after it.
constexpr const char* kBrief = "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n";

// The component is found by its form and not by its place: it stands on the first line in
// "AnotherAppsActivity", on the second in "ShortClassName" and on the third in
// "VendorLineBeforeIt". The refused rows each differ from a good answer in one respect, so a
// failing row points at the rule that was loosened.
INSTANTIATE_TEST_SUITE_P(
    Phones, LauncherActivityTest,
    ::testing::Values(
        ResolveCase{"ShortClassName",
                    "com.tencent.mm",
                    "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n"
                    "com.tencent.mm/.ui.LauncherUI\n",
                    Kind::kFound,
                    "com.tencent.mm/.ui.LauncherUI"},
        ResolveCase{"WholeClassNameAndCrLf",
                    "tv.danmaku.bili",
                    "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=true\r\n"
                    "tv.danmaku.bili/tv.danmaku.bili.MainActivityV2\r\n",
                    Kind::kFound,
                    "tv.danmaku.bili/tv.danmaku.bili.MainActivityV2"},
        ResolveCase{"NoLauncherActivity", "com.example.keyboard", "No activity found\n", Kind::kNone, ""},
        ResolveCase{"NothingPrinted", "com.example.app", "", Kind::kNone, ""},
        ResolveCase{"UnknownOptionOnAnOldPhone",
                    "com.example.app",
                    "Error: Unknown option: --brief\njava.lang.IllegalArgumentException: bad\n",
                    Kind::kNone,
                    ""},
        // Several launcher activities: the phone answers with its chooser.
        ResolveCase{"TheChooser",
                    "com.example.app",
                    "priority=0 preferredOrder=0 match=0x0 specificIndex=-1 isDefault=false\n"
                    "android/com.android.internal.app.ResolverActivity\n",
                    Kind::kUnusable,
                    ""},
        ResolveCase{"AnotherAppsActivity", "com.example.app", "com.example.other/.Main\n", Kind::kUnusable, ""},
        ResolveCase{"AskedNameOnlyAsAPrefix", "com.example", "com.example.app/.Main\n", Kind::kUnusable, ""},
        ResolveCase{"CommandAfterTheName", "com.example.app", "com.example.app/.Main;reboot\n", Kind::kUnusable, ""},
        ResolveCase{"InnerClassDollar", "com.example.app", "com.example.app/.Main$Start\n", Kind::kUnusable, ""},
        ResolveCase{"QuoteInTheName", "com.example.app", "com.example.app/.Ma\"in\n", Kind::kUnusable, ""},
        ResolveCase{"NoClass", "com.example.app", "com.example.app/\n", Kind::kUnusable, ""},
        ResolveCase{"DotAlone", "com.example.app", "com.example.app/.\n", Kind::kUnusable, ""},
        ResolveCase{"VendorLineBeforeIt",
                    "com.taobao.taobao",
                    "[vendor] resolve boost on\n"
                    "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n"
                    "com.taobao.taobao/com.taobao.tao.welcome.Welcome\n",
                    Kind::kFound,
                    "com.taobao.taobao/com.taobao.tao.welcome.Welcome"}),
    [](const auto& info) { return info.param.name; });

// A plain TEST may share the suite name with the TEST_P above, because the table's tests run under
// the prefix "Phones/". The test's own name must still differ, since both macros build a class
// name from the pair.
TEST(LauncherActivityTest, BriefLineAloneNamesNothing) {
  // The line has "=" and digits but no component, so it counts as no answer and not as a refused
  // one.
  EXPECT_EQ(ReadLauncherActivity("com.example.app", kBrief).kind, Kind::kNone);
}

using Outcome = LaunchRun::Outcome;

// One output of a timed cold start and everything that is read from it. As with the other tables,
// rows are filled by position.
struct RunCase {
  const char* name;
  const char* output;
  // kStarted takes both "Status: ok" and a readable time: with the status alone, or with
  // "TotalTime: 81x" as the only time, the run is kFailed. A timeout is kept apart from the
  // failures.
  Outcome outcome;
  // TotalTime wins over WaitTime (812, not 830), and WaitTime stands in when TotalTime is missing
  // (905) or zero (612). ThisTime is not used: 640 is passed over for 812. A timed-out run has no
  // time, even with "WaitTime: 10012" printed.
  std::optional<int> millis;
  // The whole text after "LaunchState: ", blanks included, as in "UNKNOWN (0)". It is nullopt
  // where the phone printed no such line.
  std::optional<std::string> launch_state;
  // Whether anything was printed at all: an error or a line cut off at "Stat" still counts, and
  // only the empty output gives false.
  bool answered;
  // True for the WARM row only. A state that is missing or "UNKNOWN (0)" does not count as not
  // cold.
  bool not_cold;
};

class LaunchRunTest : public ::testing::TestWithParam<RunCase> {};

// Each field is checked with EXPECT, so one wrong field does not hide the others of the same row.
TEST_P(LaunchRunTest, ReadsOneColdStart) {
  const LaunchRun run = ReadLaunchRun(GetParam().output);
  EXPECT_EQ(run.outcome, GetParam().outcome);
  // An empty optional equals only another empty one, so a time of 0 would not pass for a missing
  // time.
  EXPECT_EQ(run.millis, GetParam().millis);
  EXPECT_EQ(run.launch_state, GetParam().launch_state);
  EXPECT_EQ(run.answered, GetParam().answered);
  EXPECT_EQ(run.NotCold(), GetParam().not_cold);
}

// Vendor lines may stand between the known ones, and their numbers must not be taken for times:
// "launch boost 3000ms" leaves the result at 733.
INSTANTIATE_TEST_SUITE_P(
    Releases, LaunchRunTest,
    ::testing::Values(
        RunCase{"Android13",
                "Stopping: com.tencent.mm\n"
                "Starting: Intent { cmp=com.tencent.mm/.ui.LauncherUI }\n"
                "Status: ok\nLaunchState: COLD\nActivity: com.tencent.mm/.ui.LauncherUI\n"
                "TotalTime: 812\nWaitTime: 830\nComplete\n",
                Outcome::kStarted,
                812,
                "COLD",
                true,
                false},
        RunCase{"Android8WithThisTime",
                "Stopping: com.tencent.mm\r\n"
                "Starting: Intent { cmp=com.tencent.mm/.ui.LauncherUI }\r\n"
                "Status: ok\r\nActivity: com.tencent.mm/.ui.LauncherUI\r\n"
                "ThisTime: 640\r\nTotalTime: 812\r\nWaitTime: 845\r\nComplete\r\n",
                Outcome::kStarted,
                812,
                std::nullopt,
                true,
                false},
        // Newer releases leave TotalTime out when it is not known.
        RunCase{"NoTotalTime",
                "Stopping: com.x\nStarting: Intent { cmp=com.x/.Main }\n"
                "Status: ok\nLaunchState: COLD\nActivity: com.x/.Main\nWaitTime: 905\nComplete\n",
                Outcome::kStarted,
                905,
                "COLD",
                true,
                false},
        RunCase{"TotalTimeZero",
                "Starting: Intent { cmp=com.x/.Main }\nStatus: ok\nActivity: com.x/.Main\n"
                "ThisTime: 0\nTotalTime: 0\nWaitTime: 612\nComplete\n",
                Outcome::kStarted,
                612,
                std::nullopt,
                true,
                false},
        RunCase{"Timeout",
                "Stopping: com.x\nStarting: Intent { cmp=com.x/.Main }\n"
                "Status: timeout\nLaunchState: UNKNOWN (0)\nActivity: com.x/.Main\nWaitTime: 10012\nComplete\n",
                Outcome::kTimedOut,
                std::nullopt,
                "UNKNOWN (0)",
                true,
                false},
        RunCase{"ClassGone",
                "Stopping: com.x\nStarting: Intent { cmp=com.x/.Gone }\nError type 3\n"
                "Error: Activity class {com.x/com.x.Gone} does not exist.\n",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false},
        RunCase{"PermissionDenied",
                "Starting: Intent { cmp=com.x/.Main }\n"
                "Exception occurred while executing 'start':\n"
                "java.lang.SecurityException: Permission Denial: starting Intent { cmp=com.x/.Main }\n",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false},
        RunCase{"SeveralActivities",
                "Error: Intent matches multiple activities; can't stop: Intent { pkg=com.x }\n",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false},
        // Behind the lock screen the app's activity stays where it was.
        RunCase{"WarmBehindTheLock",
                "Stopping: com.x\nStarting: Intent { cmp=com.x/.Main }\n"
                "Status: ok\nLaunchState: WARM\nActivity: com.x/.Main\nTotalTime: 140\nWaitTime: 150\nComplete\n",
                Outcome::kStarted,
                140,
                "WARM",
                true,
                true},
        RunCase{"VendorLines",
                "Stopping: com.x\n[perf] launch boost 3000ms\nStarting: Intent { cmp=com.x/.Main }\n"
                "Status: ok\nLaunchState: COLD\n  AppBoost: on\nActivity: com.x/.Main\nTotalTime: 733\n"
                "WaitTime: 760\nComplete\n",
                Outcome::kStarted,
                733,
                "COLD",
                true,
                false},
        RunCase{"StatusOkButNoTime",
                "Starting: Intent { cmp=com.x/.Main }\nStatus: ok\nComplete\n",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false},
        RunCase{"CutOffMidway",
                "Stopping: com.x\nStarting: Intent { cmp=com.x/.Main }\nStat",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false},
        // adb's "device not found" goes to its error stream: nothing here.
        RunCase{"PhoneGone", "", Outcome::kFailed, std::nullopt, std::nullopt, false, false},
        RunCase{"TimeNotANumber",
                "Starting: Intent { cmp=com.x/.Main }\nStatus: ok\nTotalTime: 81x\nComplete\n",
                Outcome::kFailed,
                std::nullopt,
                std::nullopt,
                true,
                false}),
    [](const auto& info) { return info.param.name; });

struct ScreenCase {
  const char* name;
  const char* output;
  // True for a screen that is off, dozing or behind the keyguard. One sign is enough: "KeyguardUp"
  // is awake and still locked. False also covers output that tells nothing, so it does not prove
  // the phone is unlocked.
  bool locked;
};

class ScreenLockedTest : public ::testing::TestWithParam<ScreenCase> {};

// The output of both dumps is read as one text, and a row may hold just a part of it.
TEST_P(ScreenLockedTest, FromPowerAndWindowPolicy) {
  EXPECT_EQ(ReadScreenLocked(GetParam().output), GetParam().locked);
}

// A key counts only as a whole word, so "wasShowing=true" is no sign of a lock, but it may come
// second on its line, as "mDreamingLockscreen=true" does.
INSTANTIATE_TEST_SUITE_P(
    Phones, ScreenLockedTest,
    ::testing::Values(
        ScreenCase{"AwakeAndUnlocked",
                   "POWER MANAGER (dumpsys power)\n\nPower Manager State:\n"
                   "  mWakefulness=Awake\n  mWakefulnessChanging=false\n"
                   "WINDOW MANAGER POLICY STATE (dumpsys window policy)\n"
                   "    mShowingDream=false mDreamingLockscreen=false\n"
                   "    KeyguardServiceDelegate\n      showing=false\n      showingAndNotOccluded=false\n",
                   false},
        ScreenCase{"ScreenOff", "  mWakefulness=Asleep\n", true},
        ScreenCase{"AlwaysOnDisplay", "  mWakefulness=Dozing\r\n", true},
        ScreenCase{"KeyguardUp", "  mWakefulness=Awake\n    KeyguardServiceDelegate\n      showing=true\n", true},
        ScreenCase{
            "Android8Lockscreen", "  mWakefulness=Awake\n    mShowingLockscreen=true mShowingDream=false\n", true},
        ScreenCase{"DreamingLockscreenSecond", "    mShowingDream=false mDreamingLockscreen=true\n", true},
        ScreenCase{"ANameEndingInTheWord", "    wasShowing=true\n    mKeyguardDrawComplete=true\n", false},
        ScreenCase{"NothingKnown", "", false},
        ScreenCase{"CommandsMissing", "/system/bin/sh: dumpsys: not found\n", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
