// Which apps a compile that did not finish left, read from the phone's own
// lines, and the script that goes on with them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile/compile_profiles.h"
#include "device/phone/apps_left.h"
#include "device/phone/compile_output.h"
#include "shown_bytes.h"

namespace {

using Apps = std::vector<std::string>;

const Apps kPhone = {"a.one", "b.two", "c.three", "d.four"};

// The apps `output` (a compile cut short: no end marker) left of `base`.
Apps LeftOf(const Apps& base, const std::string& output, bool verdict_per_app) {
  CompileOutputReader reader(std::nullopt, verdict_per_app);
  std::string shown;
  reader.Feed(output, AppendTo(shown));
  reader.Finish(AppendTo(shown));
  return AppsLeftAfterCut(base, {reader.DoneApps(), reader.UnfinishedApp(), reader.FailedApps()});
}

struct LeftCase {
  const char* name;
  std::string output;
  bool verdict_per_app;
  Apps base;
  Apps left;
};

class AppsLeftTest : public ::testing::TestWithParam<LeftCase> {};

TEST_P(AppsLeftTest, LeavesWhatThePhoneDidNotFinish) {
  const LeftCase& c = GetParam();
  EXPECT_EQ(LeftOf(c.base, c.output, c.verdict_per_app), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, AppsLeftTest,
    ::testing::Values(
        // Android 7-13 name an app before compiling it: the last one named is not done.
        LeftCase{"Android13NothingSaid", "", false, kPhone, kPhone},
        LeftCase{"Android13CutInsideTheFirstApp", "1/4: a.one\n", false, kPhone, kPhone},
        LeftCase{
            "Android13CutAtTheThird", "1/4: a.one\n2/4: b.two\n3/4: c.three\n", false, kPhone, {"c.three", "d.four"}},
        LeftCase{"Android13CutInsideTheLastApp",
                 "1/4: a.one\n2/4: b.two\n3/4: c.three\n4/4: d.four\n",
                 false,
                 kPhone,
                 {"d.four"}},
        LeftCase{"Android13CutAfterTheClosingLine",
                 "1/4: a.one\n2/4: b.two\n3/4: c.three\n4/4: d.four\nSuccess\n",
                 false,
                 kPhone,
                 {}},
        // The phone went on to the second app: the first is done.
        LeftCase{
            "Android13CutLineWithoutItsEnd", "1/4: a.one\n2/4: b.t", false, kPhone, {"b.two", "c.three", "d.four"}},
        // Android 14 and later give a verdict after each app.
        LeftCase{"Android14CutInsideTheFirstApp", "", false, kPhone, kPhone},
        LeftCase{"Android14CutAfterTwo", "[a.one] Success\n[b.two] Success\n", false, kPhone, {"c.three", "d.four"}},
        LeftCase{"Android14FailedAppLeftToo",
                 "[a.one] Failure\n[b.two] Success\n",
                 false,
                 kPhone,
                 {"a.one", "c.three", "d.four"}},
        LeftCase{"Android14CutAfterTheLast",
                 "[a.one] Success\n[b.two] Success\n[c.three] Success\n[d.four] Success\n",
                 false,
                 kPhone,
                 {}},
        // Going on: an app announced, then compiled alone with its own verdict.
        LeftCase{"OneByOneCutInsideTheSecond",
                 "1/3: b.two\nSuccess\n2/3: c.three\n",
                 true,
                 {"b.two", "c.three", "d.four"},
                 {"c.three", "d.four"}},
        LeftCase{"OneByOneBareFailureBelongsToTheAppBefore",
                 "1/3: b.two\nFailure\n2/3: c.three\nSuccess\n",
                 true,
                 {"b.two", "c.three", "d.four"},
                 {"b.two", "d.four"}},
        LeftCase{"OneByOneAndroid13Failure",
                 "1/2: b.two\nFailure: package b.two could not be compiled\n",
                 true,
                 {"b.two", "c.three"},
                 {"b.two", "c.three"}},
        LeftCase{
            "OneByOneCutAfterTheLast", "1/2: b.two\nSuccess\n2/2: c.three\nSuccess\n", true, {"b.two", "c.three"}, {}},
        // An app the phone no longer lists is not left, done or not.
        LeftCase{"UninstalledSince", "1/4: a.one\n", false, {"b.two", "c.three"}, {"b.two", "c.three"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each app compiled alone: its own verdict, an app no longer installed
// counted apart, an app without a verdict before the next one failed.
TEST(OneByOneVerdictsTest, EachAppJudgedByTheLinesAfterIt) {
  CompileOutputReader reader(std::nullopt, true);
  std::string shown;
  reader.Feed(
      "1/5: a.one\nSuccess\n2/5: b.two\nFailure\n3/5: c.three\nError: Package not found: c.three\n"
      "4/5: d.four\n/system/bin/sh: cmd: inaccessible or not found\n5/5: e.five\n"
      "Failure: package e.five could not be compiled\nkestrova-end:0\n",
      AppendTo(shown));
  reader.Finish(AppendTo(shown));
  EXPECT_EQ(reader.FailedApps(), (AppNames{"b.two", "d.four", "e.five"}));
  EXPECT_EQ(reader.NotInstalled(), 1U);
  EXPECT_EQ(reader.UnfinishedApp(), "");
  EXPECT_EQ(reader.EndStatus(), 0);
  EXPECT_EQ(reader.PhoneSaid(), (HowFar{5, 5}));
}

TEST(OneByOneVerdictsTest, LastAppWithoutVerdictBeforeTheMarkerFailed) {
  CompileOutputReader reader(std::nullopt, true);
  std::string shown;
  reader.Feed("1/1: a.one\nkestrova-end:0\n", AppendTo(shown));
  EXPECT_EQ(reader.FailedApps(), (AppNames{"a.one"}));
}

TEST(NotCompiledSinceTest, DropsAppsTheShellCompiledInTheModeOrBetter) {
  DexoptRecordReader record;
  record.Feed(
      "[a.one]\n  path: /data/app/a/base.apk\n    arm64: [status=speed] [reason=cmdline] [primary-abi]\n"
      "[b.two]\n  path: /data/app/b/base.apk\n    arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
      "[c.three]\n  path: /data/app/c/base.apk\n    arm64: [status=speed] [reason=bg-dexopt] [primary-abi]\n"
      "[d.four]\n  path: /data/app/d/base.apk\n    arm64: [status=verify] [reason=cmdline] [primary-abi]\n");
  record.Finish();
  EXPECT_EQ(NotCompiledSince(kPhone, record, "speed"), (Apps{"c.three", "d.four"}));
  EXPECT_EQ(NotCompiledSince(kPhone, record, "everything"), (Apps{"a.one", "c.three", "d.four"}));
}

TEST(GoOnScriptTest, EachAppAnnouncedThenCompiledAloneThenTheMarker) {
  const GoOnScript script = GoOnScriptFor(kSpeedProfile, {"a.one", "b.two"});
  EXPECT_EQ(script.text,
            "echo 1/2: a.one; cmd package compile -m speed -f a.one\n"
            "echo 2/2: b.two; cmd package compile -m speed -f b.two\n"
            "echo kestrova-end:0\n");
  EXPECT_EQ(script.apps, 2U);
  EXPECT_EQ(script.left_out, 0U);
}

TEST(GoOnScriptTest, OnlyPackageNamesGoIn) {
  const GoOnScript script =
      GoOnScriptFor(kEverythingProfile, {"a.one; reboot", "$(rm -rf /)", "b.two", "c-three", "", "d four"});
  EXPECT_EQ(script.text, "echo 1/1: b.two; cmd package compile -m everything -f b.two\necho kestrova-end:0\n");
  EXPECT_EQ(script.apps, 1U);
  EXPECT_EQ(script.left_out, 5U);
}

// Several phones going on at once each get a script of their own.
TEST(GoOnScriptTest, EachFurtherPhoneGetsAScriptFileOfItsOwn) {
  EXPECT_EQ(ScriptFileOf(kSpeedProfile, 0), "Speed.txt");
  EXPECT_EQ(ScriptFileOf(kSpeedProfile, 1), "Speed-2.txt");
  EXPECT_EQ(ScriptFileOf(kEverythingProfile, 2), "Everything-3.txt");
}

}  // namespace
