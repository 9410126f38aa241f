// The phone's record of how each app is compiled: real lines of each form,
// cut anywhere, and what they say about a compile the phone reported as done.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/dexopt_record.h"
#include "feed_in_chunks.h"

namespace {

using Apps = std::vector<std::string>;

// Turns the text of a record into a finished DexoptRecordReader, which the tests either pass to
// AppsNotCompiled or inspect through Apps() and OatStatusForm(). The text arrives in pieces of
// chunk_size, so a word, a line or a \r\n pair can be split between two feeds. DexoptRecordTest
// goes from raw text to the list of apps not compiled, while JudgeAppTest checks the verdict on a
// single state with no record involved. Feeding must be over before Finish(), and callers see only
// the state after it.
DexoptRecordReader Read(std::string_view record, std::size_t chunk_size) {
  DexoptRecordReader reader;
  FeedInChunks(record, chunk_size, [&reader](std::string_view chunk) { reader.Feed(chunk); });
  // Finish() tells the reader that no more text will come. The NoLastLineEnd record stops right
  // after [primary-abi] with no newline, so its only status line counts as complete just because
  // of this call.
  reader.Finish();
  return reader;
}

// --- reading the record -------------------------------------------------------

struct RecordCase {
  const char* name;
  std::string record;
  AppNames done;  // the apps the compile reported as done
  // The filter the compile asked for. The same record gives different answers for different
  // filters, since a status is judged against it.
  const char* filter;
  // Expected names in the exact order AppsNotCompiled returns them. An empty list does not mean
  // that the apps were compiled: records that cannot tell, such as the empty one or the timed-out
  // one, also expect it.
  Apps not_compiled;
};

class DexoptRecordTest : public ::testing::TestWithParam<RecordCase> {};

// Each record must give the same answer for every chunk size, so a result that depends on where a
// feed boundary falls fails here. A new reader is built for each size, and no state carries over
// from one cut to the next.
TEST_P(DexoptRecordTest, NamesTheAppsNotCompiledHoweverTheRecordIsCut) {
  const RecordCase& c = GetParam();
  // Size 1 splits every pair of characters, 2 and 7 drift across the line starts, and the last
  // size is larger than the whole record. The + 1 also keeps that size above zero for the Empty
  // case, where record.size() is 0.
  for (std::size_t chunk_size :
       {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, c.record.size() + 1}) {
    EXPECT_EQ(AppsNotCompiled(Read(c.record, chunk_size), c.done, c.filter), c.not_compiled)
        << "chunks of " << chunk_size;
  }
}

// Android 12, an app compiled now, one skipped, a debuggable one, one without
// code, a secondary dex block and a vendor line.
const std::string kAndroid12 =
    "\n"
    "Dexopt state:\n"
    "  [com.android.settings]\n"
    "    path: /system_ext/priv-app/Settings/Settings.apk\n"
    "      arm64: [status=speed] [reason=cmdline]\n"
    "  [com.tencent.mm]\n"
    "    path: /data/app/~~a1B2c3D4e5F6g7H8i9J0kA==/com.tencent.mm-Zz9Yy8Xx7Ww6Vv5Uu4Tt3g==/base.apk\n"
    "      arm64: [status=speed-profile] [reason=bg-dexopt]\n"
    "      arm: [status=speed] [reason=cmdline]\n"
    "    odex file size: base.art: 1024kb base.odex: 81920kb base.vdex: 40960kb\n"
    "    known secondary dex files:\n"
    "      /data/user/0/com.tencent.mm/app_dex/plugin.dex (removed)\n"
    "        arm64: [status=speed] [reason=cmdline]\n"
    "        class loader context: PCL[/data/app/com.tencent.mm/base.apk]\n"
    "  [com.example.debugme]\n"
    "    path: /data/app/~~QwErTy==/com.example.debugme-AsDfGh==/base.apk\n"
    "      arm64: [status=verify] [reason=cmdline]\n"
    "  [com.android.overlay.theme]\n";

// Android 14: no header, two blanks less, the primary ABI marked.
const std::string kAndroid14 =
    "[com.android.settings]\n"
    "  path: /system_ext/priv-app/Settings/Settings.apk\n"
    "    arm: [status=speed-profile] [reason=bg-dexopt]\n"
    "      [location is /data/dalvik-cache/arm/system_ext@priv-app@Settings@Settings.apk@classes.odex]\n"
    "    arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
    "      [location is /data/dalvik-cache/arm64/system_ext@priv-app@Settings@Settings.apk@classes.odex]\n"
    "[com.ss.android.ugc.aweme]\n"
    "  path: /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/base.apk\n"
    "    arm64: [status=speed-profile] [reason=install] [primary-abi]\n"
    "      [location is /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/oat/arm64/base.odex]\n"
    "  path: /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/split_feature.apk\n"
    "    arm64: [status=everything] [reason=cmdline] [primary-abi]\n"
    "      [location is /data/app/~~Pq1Rs2==/com.ss.android.ugc.aweme-Tu3Vw4==/oat/arm64/split_feature.odex]\n"
    "[com.example.never]\n"
    "  path: /data/app/~~Xy==/com.example.never-Zw==/base.apk\n"
    "    arm64: [status=run-from-apk] [reason=unknown] [primary-abi]\n"
    "      [location is /data/app/~~Xy==/com.example.never-Zw==/base.apk]\n"
    "[com.example.broken]\n"
    "  path: /data/app/~~Ab==/com.example.broken-Cd==/base.apk\n"
    "    arm64: [status=error] [reason=error] [primary-abi]\n"
    "      [location is error]\n";

// Android 7-12 cut lines at 120 columns and go on at the same indent.
const std::string kWrapped =
    "Dexopt state:\n"
    "  [com.example.navigation.offline.maps.worldwide]\n"
    "    path: /data/app/~~Xq3Zk9vF1c2mN0pL7rT4sw==/com.example.navigation.offline.maps.worldwide-J8Yb0Hs6tQ2wC1vF5nR3kA==/ba\n"
    "    se.apk\n"
    "      arm64: [status=speed-profile] [odex=/data/app/~~Xq3Zk9vF1c2mN0pL7rT4sw==/com.example.maps-J8Yb0Hs6tQ==/oat/ar] [re\n"
    "      ason=bg-dexopt]\n"
    "  [com.android.chrome]\n"
    "    path: /data/app/com.android.chrome-1/base.apk\n"
    "      arm64: [status=speed] [reason=cmdline]\n";

// Android 8: the oat file's status, no reason; cut at 120 columns too.
const std::string kAndroid8 =
    "Dexopt state:\n"
    "  [com.example.navigation.offline.maps.worldwide]\n"
    "    path: /data/app/com.example.navigation.offline.maps.worldwide-1/base.apk\n"
    "      arm64: /data/app/com.example.navigation.offline.maps.worldwide-1/oat/arm64/base.odex[status=kOatUpToDate, compilat\n"
    "      ion_filter=speed]\n";

// Android 7: per instruction set, the oat file's status after each path.
const std::string kAndroid7 =
    "Dexopt state:\n"
    "  [com.android.settings]\n"
    "    Instruction Set: arm64\n"
    "      path: /system/priv-app/Settings/Settings.apk\n"
    "      status: /data/dalvik-cache/arm64/system@priv-app@Settings@Settings.apk@classes.dex "
    "[compilation_filter=speed-profile, status=kOatUpToDate]\n";

// With Android12Skipped and the filter speed, settings has speed and passes, com.tencent.mm has
// speed-profile from bg-dexopt and is listed, debugme has verify from cmdline and is put down to
// the phone's own rule, and the overlay has no code. Android14NamedTwice fixes the order and the
// duplicates: names follow their first mention in the done list, not the record, and appear once.
// An app that is missing from the record is not listed. The lambda turns name into the test's
// suffix, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, DexoptRecordTest,
    ::testing::Values(
        RecordCase{"Android12Skipped",
                   kAndroid12,
                   {"com.android.settings", "com.tencent.mm", "com.example.debugme", "com.android.overlay.theme"},
                   "speed",
                   {"com.tencent.mm"}},
        RecordCase{"Android12EverythingAboveSpeed", kAndroid12, {"com.android.settings"}, "everything", {}},
        RecordCase{"Android12AppNotInRecord", kAndroid12, {"com.example.gone"}, "speed", {}},
        RecordCase{"Android14",
                   kAndroid14,
                   {"com.android.settings", "com.ss.android.ugc.aweme", "com.example.never", "com.example.broken"},
                   "everything",
                   {"com.ss.android.ugc.aweme", "com.example.never"}},
        RecordCase{"Android14OnlyTheAppsReportedDone", kAndroid14, {"com.android.settings"}, "everything", {}},
        // "N/M: PKG" and then "[PKG] Success" for the same app, or an app named again.
        RecordCase{"Android14NamedTwice",
                   kAndroid14,
                   {"com.example.never",
                    "com.android.settings",
                    "com.example.never",
                    "com.ss.android.ugc.aweme",
                    "com.ss.android.ugc.aweme"},
                   "everything",
                   {"com.example.never", "com.ss.android.ugc.aweme"}},
        RecordCase{"WrappedLines",
                   kWrapped,
                   {"com.android.chrome", "com.example.navigation.offline.maps.worldwide"},
                   "speed",
                   {"com.example.navigation.offline.maps.worldwide"}},
        RecordCase{
            "Android8CannotConfirm", kAndroid8, {"com.example.navigation.offline.maps.worldwide"}, "everything", {}},
        RecordCase{"Android7CannotConfirm", kAndroid7, {"com.android.settings"}, "everything", {}},
        RecordCase{"CrLf",
                   "Dexopt state:\r\n  [a.b]\r\n    path: /data/app/a.b-1/base.apk\r\n"
                   "      arm64: [status=verify] [reason=install]\r\n",
                   {"a.b"},
                   "speed",
                   {"a.b"}},
        RecordCase{
            "NoLastLineEnd",
            "[a.b]\n  path: /data/app/a.b-1/base.apk\n    arm64: [status=quicken] [reason=first-boot] [primary-abi]",
            {"a.b"},
            "speed",
            {"a.b"}},
        RecordCase{"Empty", "", {"a.b"}, "speed", {}},
        RecordCase{"DumpsysTimedOut",
                   "Dexopt state:\n  [a.b]\n    path: /data/app/a.b-1/base.apk\n"
                   "*** SERVICE 'package' DUMP TIMEOUT (60000ms) EXPIRED ***\n",
                   {"a.b"},
                   "speed",
                   {}},
        RecordCase{"NoSuchService", "Can't find service: package\n", {"a.b"}, "speed", {}},
        RecordCase{
            "StatusBeforeAnyApp", "      arm64: [status=verify] [reason=install]\n[a.b]\n", {"a.b"}, "speed", {}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Both apps carry two different states, so picking the wrong line shows. For settings the arm line
// comes first with speed-profile, but arm64 is marked [primary-abi] and wins with everything. For
// aweme both paths have a marked line, and the base.apk one must win over the later split, which
// has everything.
TEST(DexoptRecordReaderTest, ReadsThePrimaryAbiOfTheFirstCodePath) {
  const DexoptRecordReader record = Read(kAndroid14, kAndroid14.size());
  // Four bracketed app names are expected, so the [location is ...] lines, which also open with a
  // bracket, must not become apps. The assertion stops the test before at() could throw on a
  // missing name.
  ASSERT_EQ(record.Apps().size(), 4U);
  const AppDexopt& settings = record.Apps().at("com.android.settings");
  EXPECT_EQ(settings.status, "everything");
  EXPECT_EQ(settings.reason, "cmdline");
  const AppDexopt& aweme = record.Apps().at("com.ss.android.ugc.aweme");
  EXPECT_EQ(aweme.status, "speed-profile");
  EXPECT_EQ(aweme.reason, "install");
  // This record gives [status=...] and [reason=...] directly, not the status of an oat file, so
  // the flag for that older form must stay off.
  EXPECT_FALSE(record.OatStatusForm());
}

// After its arm64 line, com.tencent.mm has an arm line and a secondary dex line, both with speed
// and cmdline. If either replaced the first state, the app would look compiled for speed although
// its main code was left at speed-profile.
TEST(DexoptRecordReaderTest, IgnoresSecondaryDexAndVendorLines) {
  const DexoptRecordReader record = Read(kAndroid12, 3);
  const AppDexopt& mm = record.Apps().at("com.tencent.mm");
  EXPECT_EQ(mm.status, "speed-profile");
  EXPECT_EQ(mm.reason, "bg-dexopt");
  // The overlay is listed with no path under it. It still gets an entry, which at() needs, but one
  // without code, so JudgeApp can tell it from an app whose state is unknown.
  EXPECT_FALSE(record.Apps().at("com.android.overlay.theme").has_code);
}

// The wrapped record breaks one line inside the path, "/ba" and "se.apk", and another inside a
// key, "[re" and "ason=bg-dexopt]". The indent of the second half has to go when the halves are
// joined, or the key would not read as reason.
TEST(DexoptRecordReaderTest, JoinsLinesCutAtTheWrapWidth) {
  const DexoptRecordReader record = Read(kWrapped, 5);
  const AppDexopt& maps = record.Apps().at("com.example.navigation.offline.maps.worldwide");
  EXPECT_TRUE(maps.has_code);
  EXPECT_EQ(maps.status, "speed-profile");
  // This value exists only if the join worked: neither half of the cut line contains the key
  // "reason" whole.
  EXPECT_EQ(maps.reason, "bg-dexopt");
  // The app after the wrapped lines must keep its own state, which shows that joining stops at the
  // right line.
  EXPECT_EQ(record.Apps().at("com.android.chrome").status, "speed");
  // Here the cut falls inside "compilation_filter", after "compilat", and the record must still be
  // recognised as the oat status form.
  EXPECT_TRUE(Read(kAndroid8, 11).OatStatusForm());
}

// In these forms the compilation filter goes into status and the oat file's own status into
// oat_status. The keys come in either order: Android 8 puts status first, Android 7 puts
// compilation_filter first.
TEST(DexoptRecordReaderTest, ReadsTheOatFilesFilterAndStatusOnAndroid7And8) {
  const DexoptRecordReader android8 = Read(kAndroid8, 11);
  const AppDexopt& maps = android8.Apps().at("com.example.navigation.offline.maps.worldwide");
  EXPECT_EQ(maps.status, "speed");
  EXPECT_EQ(maps.oat_status, "kOatUpToDate");
  // This form carries no reason, so the field stays empty. An empty reason with a filter that is
  // too low is judged kCannotConfirm, which is why the Android 8 record lists nothing even for
  // everything.
  EXPECT_EQ(maps.reason, "");
  const DexoptRecordReader android7 = Read(kAndroid7, 5);
  const AppDexopt& settings = android7.Apps().at("com.android.settings");
  EXPECT_EQ(settings.status, "speed-profile");
  EXPECT_EQ(settings.oat_status, "kOatUpToDate");
  // Out of date, the oat file gives way to the odex after it.
  const DexoptRecordReader odex = Read(
      "Dexopt state:\n  [a.b]\n    path: /system/app/B/B.apk\n"
      "      arm64: /data/dalvik-cache/arm64/system@app@B@B.apk@classes.dex[status=kOatBootImageOutOfDate, "
      "compilation_filter=speed] /system/app/B/oat/arm64/B.odex[status=kOatUpToDate, compilation_filter=verify]\n",
      7);
  // The line names two files. The first has the higher filter, speed, but is
  // kOatBootImageOutOfDate, so verify from the up-to-date second file is expected although it is
  // lower.
  EXPECT_EQ(odex.Apps().at("a.b").status, "verify");
  EXPECT_EQ(odex.Apps().at("a.b").oat_status, "kOatUpToDate");
}

// A flood of apps, or of one endless line, keeps memory bounded; what fits is read.
TEST(DexoptRecordReaderTest, KeepsAtMostItsRoom) {
  // This test feeds the reader directly, one app at a time, so the flood never has to exist as a
  // single string.
  DexoptRecordReader reader;
  // The 200 extra letters make each name expensive to keep, and % marks where the number goes that
  // makes each name distinct. Without distinct names the entries would fall together and the limit
  // would never be reached.
  const std::string app = "  [com.example.app" + std::string(200, 'x') +
                          "%]\n    path: /data/app/x/base.apk\n"
                          "      arm64: [status=verify] [reason=install]\n";
  std::size_t fed = 0;
  // The loop is bounded by bytes fed, not by apps, so it goes to four times the limit whatever
  // that limit is set to.
  for (int i = 0; fed < 4 * DexoptRecordReader::kMaxKeptBytes; ++i) {
    std::string record = app;
    record.replace(record.find('%'), 1, std::to_string(i));
    reader.Feed(record);
    fed += record.size();
  }
  // One line four times the longest allowed, fed without a newline. The next feed starts with the
  // newline that ends it, followed by a normal app.
  reader.Feed(std::string(LineReader::kMaxLine * 4, 'y'));
  reader.Feed("\n[a.b]\n  path: /data/app/a.b/base.apk\n");
  reader.Finish();
  std::size_t kept = 0;
  for (const auto& [name, state] : reader.Apps())
    kept += name.size() + sizeof(AppDexopt) + 2 * DexoptRecordReader::kMaxWord;
  EXPECT_LE(kept, DexoptRecordReader::kMaxKeptBytes);
  // The upper limit alone would also pass for a reader that kept nothing, so a large number of
  // apps must remain.
  EXPECT_GT(reader.Apps().size(), 1000U);
  // The name ending in 0 was the first one fed. It must still be there, so later apps may not push
  // out earlier ones.
  EXPECT_EQ(reader.Apps().count("com.example.app" + std::string(200, 'x') + "0"), 1U);
}

// --- what one app's state says -----------------------------------------------

struct JudgeCase {
  // One row of the verdict table: a state as the record gives it, the filter asked for, and the
  // expected verdict.
  const char* status;
  const char* reason;
  const char* filter;
  AppCompiled expected;
};

class JudgeAppTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeAppTest, ByTheFilterAndTheReason) {
  const JudgeCase& c = GetParam();
  // The values are matched by position, so reordering the fields of AppDexopt changes what this
  // line means.
  const AppDexopt app{true, c.status, c.reason, false};
  // The suite has no name generator, so its tests are only numbered. The message prints the three
  // inputs to show which row failed.
  EXPECT_EQ(JudgeApp(app, c.filter), c.expected) << c.status << " " << c.reason << " for " << c.filter;
}

// A status at or above the filter is confirmed whatever the reason, as with everything-profile
// from bg-dexopt for speed. Below it, the reason decides: cmdline means the compile ran and the
// phone chose less, while a reason such as install or bg-dexopt means an older result was left in
// place. Some statuses come before that rule: run-from-apk-fallback is not compiled even with
// cmdline, and run-from-apk is not compiled even with reason unknown, where verify with unknown
// cannot be confirmed.
INSTANTIATE_TEST_SUITE_P(States, JudgeAppTest,
                         ::testing::Values(
                             // at or above the filter asked for
                             JudgeCase{"speed", "cmdline", "speed", AppCompiled::kConfirmed},
                             JudgeCase{"everything", "cmdline", "speed", AppCompiled::kConfirmed},
                             JudgeCase{"everything", "cmdline", "everything", AppCompiled::kConfirmed},
                             JudgeCase{"everything-profile", "bg-dexopt", "speed", AppCompiled::kConfirmed},
                             // lower by the phone's own rule
                             JudgeCase{"verify", "cmdline", "everything", AppCompiled::kLowerByOwnRule},
                             JudgeCase{"speed", "cmdline", "everything", AppCompiled::kLowerByOwnRule},
                             // left as an earlier compile made it
                             JudgeCase{"speed-profile", "bg-dexopt", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"speed-profile", "install", "everything", AppCompiled::kNotCompiled},
                             JudgeCase{
                                 "verify", "install-bulk-secondary-downgraded", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"quicken", "first-boot", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"space-profile", "boot-after-ota", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"speed-profile", "ab-ota", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"verify", "inactive", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"speed-profile", "prebuilt", "everything", AppCompiled::kNotCompiled},
                             JudgeCase{"verify", "vdex", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"speed-profile", "cloud", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"space", "boot", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"run-from-apk", "unknown", "speed", AppCompiled::kNotCompiled},
                             JudgeCase{"run-from-apk-fallback", "cmdline", "everything", AppCompiled::kNotCompiled},
                             // the record cannot tell
                             JudgeCase{"verify", "unknown", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"verify", "error", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"error", "error", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"speed-profile", "shared", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"speed-profile", "", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"kOatUpToDate", "", "speed", AppCompiled::kCannotConfirm},
                             JudgeCase{"", "", "speed", AppCompiled::kCannotConfirm},
                             // nothing to compile
                             JudgeCase{"unknown", "unknown", "speed", AppCompiled::kNoCode}));

// A default AppDexopt has an empty status and reason, like the row of empty strings in the table,
// but that row sets the first field to true and expects kCannotConfirm. So it is the missing code
// that decides here, not the empty text.
TEST(JudgeAppTest, AnAppWithoutCodeIsPassedOver) { EXPECT_EQ(JudgeApp(AppDexopt{}, "speed"), AppCompiled::kNoCode); }

}  // namespace
