// What the phone prints while it compiles, read as it streams past: real
// lines of both forms, cut anywhere, and what must never be taken for a
// verdict, a count or the end marker. Each view of the output (the failed
// apps, how far the phone got, the apps it reported done, the app announced
// and not yet judged, the end marker) first on its own, then all of them side
// by side: the views read one line alike.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/phone/compile_output.h"
#include "feed_in_chunks.h"
#include "shown_bytes.h"

namespace {

using Apps = AppNames;

// Feeds `output` to `reader` in chunks of `chunk_size` bytes; returns what
// it handed on to show.
std::string FeedCut(CompileOutputReader& reader, std::string_view output, std::size_t chunk_size) {
  std::string shown;
  FeedInChunks(output, chunk_size, [&](std::string_view chunk) { reader.Feed(chunk, AppendTo(shown)); });
  return shown;
}

struct ReadToTheEnd {
  CompileOutputReader reader;
  std::string shown;  // what reaches the screen
};

// `output` read to its end, fed in chunks of `chunk_size` bytes.
ReadToTheEnd ReadCut(std::string_view output, std::size_t chunk_size,
                     CompileOutputReader reader = CompileOutputReader()) {
  std::string shown = FeedCut(reader, output, chunk_size);
  reader.Finish(AppendTo(shown));
  return {std::move(reader), std::move(shown)};
}

// --- the failed apps -------------------------------------------------------

struct OutputCase {
  const char* name;
  std::string output;
  Apps failed;
};

Apps Scan(std::string_view output, std::size_t chunk_size) {
  return ReadCut(output, chunk_size).reader.TakeFailedApps();
}

class CompileScannerTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CompileScannerTest, FindsTheFailedAppsHoweverTheOutputIsCut) {
  const OutputCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(Scan(c.output, chunk_size), c.failed) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CompileScannerTest,
    ::testing::Values(
        // Android 7-13
        OutputCase{"OldAllSucceed",
                   "1/3: com.android.settings\n2/3: com.android.phone\n3/3: com.example.notes\nSuccess\n",
                   {}},
        OutputCase{"OldOneFails",
                   "1/2: com.android.settings\n2/2: com.android.chrome\n"
                   "Failure: package com.android.chrome could not be compiled\n",
                   {"com.android.chrome"}},
        OutputCase{
            "OldSeveralFail",
            "1/3: a.b\n2/3: c.d\n3/3: e.f\nFailure: the following packages could not be compiled: a.b, e.f, c.d\n",
            {"a.b", "e.f", "c.d"}},
        OutputCase{"OldOneInTheList", "Failure: the following packages could not be compiled: com.x\n", {"com.x"}},
        // Android 14 and later
        OutputCase{"NewAllSucceed", "[com.android.settings] Success\n[com.example.notes] Success\n", {}},
        OutputCase{"NewSomeFail",
                   "[com.android.settings] Success\n[com.android.chrome] Failure\n[com.example.notes] Success\n"
                   "[com.google.maps] Failure\n",
                   {"com.android.chrome", "com.google.maps"}},
        OutputCase{"NewAllFail", "[a.b] Failure\n[c.d] Failure\n", {"a.b", "c.d"}},
        // line ends
        OutputCase{"CrLf", "[a.b] Failure\r\nFailure: package c.d could not be compiled\r\n", {"a.b", "c.d"}},
        OutputCase{"LastLineWithoutEnd", "[a.b] Success\n[c.d] Failure", {"c.d"}},
        OutputCase{
            "LastListWithoutEnd", "Failure: the following packages could not be compiled: a.b, c.d", {"a.b", "c.d"}},
        // each app once, in the phone's order
        OutputCase{"NamedTwice", "[a.b] Failure\n[c.d] Failure\n[a.b] Failure\n", {"a.b", "c.d"}},
        OutputCase{"NamedInBothForms",
                   "[a.b] Failure\nFailure: the following packages could not be compiled: c.d, a.b\n",
                   {"a.b", "c.d"}},
        // not verdicts
        OutputCase{"ProgressNamesNoFailure", "1/1: com.failure.app\nSuccess\n", {}},
        OutputCase{"OtherFailure", "Failure: unknown option -q\nError: something\n", {}},
        OutputCase{"Indented", " [a.b] Failure\n\t[c.d] Failure\n", {}},
        OutputCase{"TrailingBlank", "[a.b] Failure \nFailure: package c.d could not be compiled \n", {}},
        OutputCase{"EmptyName", "[] Failure\nFailure: package  could not be compiled\n", {}},
        OutputCase{"NameWithBlank", "[a b] Failure\nFailure: package a b could not be compiled\n", {}},
        OutputCase{"BrokenList", "Failure: the following packages could not be compiled: a.b,, c.d\n", {}},
        OutputCase{"LowerCase", "[a.b] failure\n", {}},
        OutputCase{"LoneCarriageReturn", "[a.b] Failure\r[c.d] Failure\n", {}},
        // A package name holds letters, digits, "_" and "." only.
        OutputCase{"NulInName", std::string("[a\0b] Failure\n[c.d] Failure\n", 28), {"c.d"}},
        OutputCase{"ColonInName", "[a:b] Failure\nFailure: package c-d could not be compiled\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the end marker ------------------------------------------------------

struct MarkerCase {
  const char* name;
  std::string output;
  std::string shown;  // what reaches the screen
  std::optional<int> end_status;
  Apps failed;
};

class EndMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

// Split across reads anywhere, also inside the marker and between "\r" and "\n".
TEST_P(EndMarkerTest, IsReadAndNeverShownHoweverTheOutputIsCut) {
  const MarkerCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    ReadToTheEnd read = ReadCut(c.output, chunk_size);
    EXPECT_EQ(read.shown, c.shown) << "chunks of " << chunk_size;
    EXPECT_EQ(read.reader.EndStatus(), c.end_status) << "chunks of " << chunk_size;
    EXPECT_EQ(read.reader.TakeFailedApps(), c.failed) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, EndMarkerTest,
    ::testing::Values(
        MarkerCase{"Alone", "kestrova-end:0\n", "", 0, {}},
        MarkerCase{"AfterTheOutput", "1/1: a.b\nSuccess\nkestrova-end:0\n", "1/1: a.b\nSuccess\n", 0, {}},
        MarkerCase{"NonZeroStatus",
                   "Failure: package a.b could not be compiled\nkestrova-end:1\n",
                   "Failure: package a.b could not be compiled\n",
                   1,
                   {"a.b"}},
        MarkerCase{"HighestStatus", "kestrova-end:255\n", "", 255, {}},
        MarkerCase{"CrLf", "[a.b] Success\r\nkestrova-end:0\r\n", "[a.b] Success\r\n", 0, {}},
        // The phone's last line had no line end: the marker follows on it.
        MarkerCase{"AfterAnUnendedLine", "[a.b] Failurekestrova-end:0\n", "[a.b] Failure", 0, {"a.b"}},
        MarkerCase{"AfterAStartOfItself", "kkestrova-end:0\n", "k", 0, {}},
        MarkerCase{"OutputAfterIt", "kestrova-end:0\n[a.b] Failure\n", "[a.b] Failure\n", 0, {"a.b"}},
        // Other "-"s before it, some in lookalikes of it.
        MarkerCase{"AfterDashes", "a-b -\n-kestrova-end:0\n", "a-b -\n-", 0, {}},
        MarkerCase{"AfterLookalikes", "kestrova-end-kestrova-x-kestrova-end:2\n", "kestrova-end-kestrova-x-", 2, {}},
        // Not the marker: shown as it is.
        MarkerCase{"Absent", "1/3: a.b\n2/3: c.d\n", "1/3: a.b\n2/3: c.d\n", std::nullopt, {}},
        MarkerCase{"InsideAnotherLine",
                   "note: kestrova-end:0 and more\n",
                   "note: kestrova-end:0 and more\n",
                   std::nullopt,
                   {}},
        MarkerCase{"WithoutLineEnd", "Success\nkestrova-end:0", "Success\nkestrova-end:0", std::nullopt, {}},
        MarkerCase{
            "WithoutStatus", "kestrova-end:\nkestrova-end:\r\n", "kestrova-end:\nkestrova-end:\r\n", std::nullopt, {}},
        MarkerCase{"StatusTooLong", "kestrova-end:1234\n", "kestrova-end:1234\n", std::nullopt, {}},
        MarkerCase{
            "NotANumber", "kestrova-end:-1\nkestrova-end:1x\n", "kestrova-end:-1\nkestrova-end:1x\n", std::nullopt, {}},
        MarkerCase{"TwoCarriageReturns", "kestrova-end:0\r\r\n", "kestrova-end:0\r\r\n", std::nullopt, {}},
        MarkerCase{"CutInsideIt", "[a.b] Failure\nkestrova-e", "[a.b] Failure\nkestrova-e", std::nullopt, {"a.b"}},
        MarkerCase{"OtherCase", "Kestrova-end:0\n", "Kestrova-end:0\n", std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every byte that cannot be the marker's start is passed on at once: a
// phone's unfinished line reaches the screen before its end arrives.
TEST(EndMarkerHoldTest, HoldsBackOnlyWhatMayStillBeTheMarker) {
  CompileOutputReader reader;
  const auto feed = [&reader](std::string_view bytes) {
    std::string shown;
    reader.Feed(bytes, AppendTo(shown));
    return shown;
  };
  EXPECT_EQ(feed("2/3: com.android.phone"), "2/3: com.android.phone");
  EXPECT_EQ(feed("\nke"), "\n");
  EXPECT_EQ(feed("stro"), "");
  EXPECT_EQ(feed("va!"), "kestrova!");
  EXPECT_EQ(feed("kestrova-end:12"), "");
  EXPECT_EQ(feed("\r"), "");
  EXPECT_EQ(feed("\n"), "");
  EXPECT_EQ(reader.EndStatus(), 12);
  std::string rest;
  reader.Finish(AppendTo(rest));
  EXPECT_EQ(rest, "");
}

// --- how far the phone got -----------------------------------------------

// How far the phone said it got, for a compile cut short: read from the
// output less the end marker.
struct HowFarCase {
  const char* name;
  std::string output;
  HowFar how_far;
};

class HowFarTest : public ::testing::TestWithParam<HowFarCase> {};

TEST_P(HowFarTest, CountsWhatThePhoneReported) {
  const HowFarCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(ReadCut(c.output, chunk_size).reader.PhoneSaid(), c.how_far) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, HowFarTest,
    ::testing::Values(HowFarCase{"Nothing", "", {0, std::nullopt}},
                      HowFarCase{"OldLastCount", "1/6: a.b\n2/6: c.d\n3/6: e.f\n", {3, 6}},
                      HowFarCase{"OldCrLfUnended", "1/6: a.b\r\n2/6: c.d", {2, 6}},
                      HowFarCase{"OldFinished", "1/2: a.b\n2/2: c.d\nSuccess\nkestrova-end:0\n", {2, 2}},
                      HowFarCase{"NewVerdicts", "[a.b] Success\n[c.d] Failure\n[e.f] Success\n", {3, std::nullopt}},
                      HowFarCase{"NewBeforeTheMarker", "[a.b] Successkestrova-end:0\n", {1, std::nullopt}},
                      HowFarCase{"NotCounts",
                                 "1/3 a.b\n0/3: a.b\nx/3: a.b\n1/3: \n1/: a.b\n-1/3: a.b\n"
                                 "99999999999999999999999/3: a.b\n [a.b] Success\n[a b] Success\n",
                                 {0, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompileScannerLimitsTest, OverlongLineIsSkippedAndTheNextOneRead) {
  EXPECT_EQ(Scan("[" + std::string(CompileOutputReader::kMaxLine, 'x') + "] Failure\n[a.b] Failure\n", 4096),
            Apps{"a.b"});
}

TEST(CompileScannerLimitsTest, LineOfExactlyTheLimitIsRead) {
  const std::string app(CompileOutputReader::kMaxLine - std::string_view("[] Failure").size(), 'x');
  const std::string line = "[" + app + "] Failure\n";
  EXPECT_EQ(Scan(line, line.size()), Apps{app});
}

// A flood of distinct failures fills the list, then is only counted.
TEST(CompileScannerLimitsTest, FloodOfFailuresIsCountedNotKept) {
  CompileOutputReader reader;
  std::string shown;
  const std::size_t apps = 200'000;
  for (std::size_t i = 0; i < apps; ++i)
    reader.Feed("[com.flood.app" + std::to_string(i) + "] Failure\n", AppendTo(shown));
  reader.Finish(AppendTo(shown));
  const AppNames failed = reader.TakeFailedApps();
  std::size_t kept = 0;
  for (const std::string_view app : failed) kept += app.size();
  EXPECT_LE(2 * kept, CompileOutputReader::kMaxListedBytes);
  EXPECT_EQ(failed.size() + reader.UnlistedFailures(), apps);
  EXPECT_EQ(failed[0], "com.flood.app0");
}

// --- the app announced and not yet judged --------------------------------

// The last "N/M: PKG" without its verdict, and the apps compiled alone whose
// verdict never came, however the output is cut: a line may come in pieces
// over several reads, the next read may overwrite where it lay.
struct AnnouncedCase {
  const char* name;
  std::string output;
  bool verdict_per_app;
  std::string unfinished;
  Apps failed;
};

class AnnouncedTest : public ::testing::TestWithParam<AnnouncedCase> {};

TEST_P(AnnouncedTest, IsKeptHoweverTheOutputIsCut) {
  const AnnouncedCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    CompileOutputReader reader(std::nullopt, c.verdict_per_app);
    FeedCut(reader, c.output, chunk_size);
    EXPECT_EQ(reader.UnfinishedApp(), c.unfinished) << "chunks of " << chunk_size;
    EXPECT_EQ(reader.TakeFailedApps(), c.failed) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, AnnouncedTest,
    ::testing::Values(
        AnnouncedCase{
            "LastOfMany", "1/3: com.kakao.talk\n2/3: com.android.keychain\n", false, "com.android.keychain", {}},
        AnnouncedCase{
            "LastWithoutLineEnd", "1/3: com.kakao.talk\n2/3: com.android.keychain", false, "com.kakao.talk", {}},
        AnnouncedCase{"JudgedBySuccess", "1/1: com.kakao.talk\nSuccess\n", false, "", {}},
        AnnouncedCase{"FollowedByOtherLines", "1/2: com.kakao.talk\nWarning: slow\n\n", false, "com.kakao.talk", {}},
        AnnouncedCase{"AloneWithoutVerdict",
                      "1/2: com.kakao.talk\n2/2: com.android.keychain\nSuccess\n",
                      true,
                      "",
                      {"com.kakao.talk"}},
        AnnouncedCase{"AloneCutAfterOne",
                      "1/2: com.kakao.talk\nSuccess\n2/2: com.android.keychain\n",
                      true,
                      "com.android.keychain",
                      {}},
        AnnouncedCase{"AloneEndedByMarker", "1/1: com.kakao.talk\nkestrova-end:1\n", true, "", {"com.kakao.talk"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- how far the compile has got, against the package count ---------------

// How far a compile has got for its progress, from real lines of both forms
// and the package count asked before it.
struct ProgressCase {
  const char* name;
  std::optional<std::size_t> package_count;
  std::string output;
  std::size_t reported;
  std::optional<std::size_t> total;
};

CompileOutputReader Read(std::optional<std::size_t> package_count, std::string_view output, std::size_t chunk_size) {
  return ReadCut(output, chunk_size, CompileOutputReader(package_count)).reader;
}

class CompileProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CompileProgressTest, CountsTheAppsHoweverTheOutputIsCut) {
  const ProgressCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    const CompileOutputReader progress = Read(c.package_count, c.output, chunk_size);
    EXPECT_EQ(progress.Reported(), c.reported) << "chunks of " << chunk_size;
    EXPECT_EQ(progress.Total(), c.total) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CompileProgressTest,
    ::testing::Values(
        ProgressCase{"NothingYet", std::nullopt, "", 0, std::nullopt},
        ProgressCase{"NothingYetCountKnown", 212, "", 0, 212},
        // Android 7-13: the phone's own numbers, whatever was counted before;
        // the app it names last is done once a verdict or the next app comes
        ProgressCase{"OldForm", 999, "1/212: com.android.settings\n2/212: com.android.phone\n", 1, 212},
        ProgressCase{"OldFormToTheEnd", std::nullopt, "1/2: a.b\n2/2: c.d\nSuccess\n", 2, 2},
        ProgressCase{"OldFormFailureLine",
                     std::nullopt,
                     "1/2: a.b\n2/2: c.d\nFailure: package c.d could not be compiled\n",
                     2,
                     2},
        ProgressCase{"OldFormPastTheTotal", std::nullopt, "214/212: a.b\n", 213, 212},
        ProgressCase{"OldFormLastLineWins", std::nullopt, "5/9: a.b\n3/9: c.d\n", 2, 9},
        // Android 14 and later: the verdicts, of the package count
        ProgressCase{"NewForm", 212, "[com.android.settings] Success\n[com.android.phone] Failure\n", 2, 212},
        ProgressCase{
            "NewFormUnknownTotal", std::nullopt, "[a.b] Success\n[c.d] Success\n[e.f] Failure\n", 3, std::nullopt},
        ProgressCase{"NewFormPastTheTotal", 1, "[a.b] Success\n[c.d] Success\n", 2, 1},
        ProgressCase{"NewFormThenOldForm", 50, "[a.b] Success\n7/9: c.d\n", 6, 9},
        // line ends
        ProgressCase{"CrLf", 3, "[a.b] Success\r\n[c.d] Failure\r\n", 2, 3},
        ProgressCase{"OldFormCrLf", std::nullopt, "1/3: a.b\r\n2/3: c.d\r\n", 1, 3},
        ProgressCase{"LastLineWithoutEnd", 3, "[a.b] Success\n[c.d] Failure", 2, 3},
        ProgressCase{"OldFormLastLineWithoutEnd", std::nullopt, "1/3: a.b\n2/3: c.d", 1, 3},
        // not progress
        ProgressCase{"CutLineStartsAnew", 3, "[a.b] Succ\n[c.d] Success\n", 1, 3},
        ProgressCase{"Indented", 3, " [a.b] Success\n 1/3: c.d\n", 0, 3},
        ProgressCase{"TrailingWords", 3, "[a.b] Success now\n1/3: c.d e\n", 0, 3},
        ProgressCase{"NoPackage", std::nullopt, "1/3: \n2/3:\n[] Success\n", 0, std::nullopt},
        ProgressCase{"NotNumbers", std::nullopt, "a/3: c.d\n1/b: c.d\n/3: c.d\n1/: c.d\n-1/3: c.d\n", 0, std::nullopt},
        ProgressCase{"TooManyDigits", std::nullopt, "1/1234567890: a.b\n1234567890/3: a.b\n", 0, std::nullopt},
        ProgressCase{"LowerCase", 3, "[a.b] success\n[c.d] failure\n", 0, 3},
        ProgressCase{"LoneCarriageReturn", 3, "[a.b] Success\r[c.d] Success\n", 0, 3},
        ProgressCase{"SuccessAlone", std::nullopt, "Success\n", 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompileProgressTest, SkipsALineTooLongToBeProgress) {
  const std::string long_name(CompileOutputReader::kMaxLine, 'a');
  const std::string output =
      "[" + long_name + "] Success\n1/2" + std::string(CompileOutputReader::kMaxLine, '0') + ": a.b\n[a.b] Success\n";
  const CompileOutputReader progress = Read(5, output, 4096);
  EXPECT_EQ(progress.Reported(), 1U);
  EXPECT_EQ(progress.Total(), std::optional<std::size_t>(5));
}

TEST(CompileProgressTest, KeepsCountingThroughMegabytesOfOtherOutput) {
  const std::string noise(std::size_t{1} << 20, 'x');
  std::string output;
  for (int i = 0; i < 8; ++i) output += noise + "\n[a.b] Success\n";
  const CompileOutputReader progress = Read(std::nullopt, output, 65536);
  EXPECT_EQ(progress.Reported(), 8U);
}

// --- the apps reported done -----------------------------------------------

// The apps a compile reported as done, read from the phone's lines as they
// stream past.
struct DoneCase {
  const char* name;
  std::string output;
  Apps done;
};

Apps Done(std::string_view output, std::size_t chunk_size) { return ReadCut(output, chunk_size).reader.TakeDoneApps(); }

class CompiledAppsTest : public ::testing::TestWithParam<DoneCase> {};

TEST_P(CompiledAppsTest, ReadsTheAppsHoweverTheOutputIsCut) {
  const DoneCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(Done(c.output, chunk_size), c.done) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CompiledAppsTest,
    ::testing::Values(
        // Android 7-13
        DoneCase{"OldForm",
                 "1/3: com.android.settings\n2/3: com.android.phone\n3/3: com.example.notes\nSuccess\n",
                 {"com.android.settings", "com.android.phone", "com.example.notes"}},
        DoneCase{"OldFormManyApps", "9/120: a.b\n10/120: c.d\n120/120: e.f\nSuccess\n", {"a.b", "c.d", "e.f"}},
        // Android 14 and later
        DoneCase{"NewForm",
                 "[com.android.settings] Success\n[com.android.chrome] Failure\n[com.example.notes] Success\n",
                 {"com.android.settings", "com.example.notes"}},
        // line ends
        DoneCase{"CrLf", "1/2: a.b\r\n2/2: c.d\r\nSuccess\r\n", {"a.b", "c.d"}},
        DoneCase{"NoLastLineEnd", "[a.b] Success\n[c.d] Success", {"a.b", "c.d"}},
        // As often as the phone names them: who reads them takes each once.
        DoneCase{"AsOftenAsNamed", "1/2: a.b\n[a.b] Success\n2/2: a.b\n", {"a.b", "a.b", "a.b"}},
        // not a line of the compile
        DoneCase{"Lookalikes",
                 "x1/2: a.b\n1/: a.b\n/2: a.b\n1/2 a.b\n1/2: a b\n1/2: \n [a.b] Success\n[a.b] Success \n"
                 "[] Success\n[a b] Success\n2021/10/01: started\n",
                 {}},
        DoneCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<DoneCase>& info) { return info.param.name; });

// Names past the room are not kept; memory stays bounded.
TEST(CompiledAppsReaderTest, KeepsAtMostItsRoom) {
  CompileOutputReader reader;
  std::string shown;
  std::size_t count = 0;
  for (; count * 40 < 3 * CompileOutputReader::kMaxDoneBytes; ++count) {
    std::string name = "com.example." + std::to_string(count);
    name.resize(40, 'x');
    reader.Feed("[" + name + "] Success\n", AppendTo(shown));
  }
  reader.Finish(AppendTo(shown));
  EXPECT_EQ(reader.TakeDoneApps().size(), CompileOutputReader::kMaxDoneBytes / 40);
}

// --- each app compiled alone, when going on -------------------------------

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
  EXPECT_EQ(reader.TakeFailedApps(), (AppNames{"b.two", "d.four", "e.five"}));
  EXPECT_EQ(reader.NotInstalled(), 1U);
  EXPECT_EQ(reader.UnfinishedApp(), "");
  EXPECT_EQ(reader.EndStatus(), 0);
  EXPECT_EQ(reader.PhoneSaid(), (HowFar{5, 5}));
}

TEST(OneByOneVerdictsTest, LastAppWithoutVerdictBeforeTheMarkerFailed) {
  CompileOutputReader reader(std::nullopt, true);
  std::string shown;
  reader.Feed("1/1: a.one\nkestrova-end:0\n", AppendTo(shown));
  EXPECT_EQ(reader.TakeFailedApps(), (AppNames{"a.one"}));
}

// --- every view side by side ----------------------------------------------

// The failed apps, how far the phone got, the apps it reported done and the
// end marker, read from the same real lines: a line counts for every view it
// concerns or for none.
struct Views {
  Apps failed;
  HowFar how_far;
  Apps done;
  std::optional<int> end_status;

  bool operator==(const Views&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Views& views) {
  out << "failed:";
  for (const std::string_view app : views.failed) out << " " << app;
  out << "; how far: " << views.how_far.apps << "/" << views.how_far.total.value_or(0) << "; done:";
  for (const std::string_view app : views.done) out << " " << app;
  return out << "; end: " << (views.end_status ? std::to_string(*views.end_status) : "none");
}

Views ViewsOf(std::string_view output, std::size_t chunk_size) {
  CompileOutputReader reader = ReadCut(output, chunk_size).reader;
  return {reader.TakeFailedApps(), reader.PhoneSaid(), reader.TakeDoneApps(), reader.EndStatus()};
}

struct LinesCase {
  const char* name;
  std::string output;
  Views views;
};

class CompileLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CompileLinesTest, EveryViewReadsTheSameLines) {
  const LinesCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(ViewsOf(c.output, chunk_size), c.views) << "chunks of " << chunk_size;
  }
}

const std::string kLongName(2000, 'x');
const std::string kOverlongName(70 * 1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Phones, CompileLinesTest,
    ::testing::Values(
        // Android 7-13: "N/M: PKG" before each app, a closing verdict.
        LinesCase{"OldAllSucceed",
                  "1/3: com.android.packageinstaller\n2/3: com.kakao.talk\n3/3: com.google.android.keep\n"
                  "Success\nkestrova-end:0\n",
                  {{}, {3, 3}, {"com.android.packageinstaller", "com.kakao.talk", "com.google.android.keep"}, 0}},
        LinesCase{"OldOneFails",
                  "1/2: com.android.settings\n2/2: com.android.chrome\n"
                  "Failure: package com.android.chrome could not be compiled\nkestrova-end:1\n",
                  {{"com.android.chrome"}, {2, 2}, {"com.android.settings", "com.android.chrome"}, 1}},
        LinesCase{"OldSeveralFail",
                  "1/3: a.b\n2/3: c.d\n3/3: e.f\n"
                  "Failure: the following packages could not be compiled: a.b, e.f, c.d\nkestrova-end:1\n",
                  {{"a.b", "e.f", "c.d"}, {3, 3}, {"a.b", "c.d", "e.f"}, 1}},
        LinesCase{"OldCrLf",
                  "1/2: com.kakao.talk\r\n2/2: com.android.keychain\r\nSuccess\r\nkestrova-end:0\r\n",
                  {{}, {2, 2}, {"com.kakao.talk", "com.android.keychain"}, 0}},
        LinesCase{"OldCutShort", "1/6: a.b\n2/6: c.d", {{}, {2, 6}, {"a.b", "c.d"}, std::nullopt}},
        // Android 14 and later: "[PKG] Success" or "[PKG] Failure" after each app.
        LinesCase{
            "NewSomeFail",
            "[com.android.packageinstaller] Success\n[com.kakao.talk] Failure\n"
            "[com.google.android.keep] Success\nkestrova-end:0\n",
            {{"com.kakao.talk"}, {3, std::nullopt}, {"com.android.packageinstaller", "com.google.android.keep"}, 0}},
        LinesCase{"NewCrLf",
                  "[a.b] Success\r\n[c.d] Failure\r\nkestrova-end:0\r\n",
                  {{"c.d"}, {2, std::nullopt}, {"a.b"}, 0}},
        LinesCase{"NewNamedTwice", "[a.b] Failure\n[a.b] Failure\n", {{"a.b"}, {2, std::nullopt}, {}, std::nullopt}},
        // The marker right after a phone line that had no line end.
        LinesCase{"MarkerAfterAnUnendedLine", "[a.b] Successkestrova-end:0\n", {{}, {1, std::nullopt}, {"a.b"}, 0}},
        LinesCase{"MarkerUnfinished", "1/1: a.b\nkestrova-end:", {{}, {1, 1}, {"a.b"}, std::nullopt}},
        LinesCase{"MarkerWithoutStatus", "kestrova-end:\n1/1: a.b\n", {{}, {1, 1}, {"a.b"}, std::nullopt}},
        // Lines that look like verdicts but are none.
        LinesCase{"OtherLines",
                  "Success: compiled\nFailure: cmd not found\n [a.b] Failure\n[a.b] Failure now\n"
                  "note: [a.b] Success\n1/3 a.b\nx/3: a.b\n1/: a.b\n-1/3: a.b\n1/3: \n"
                  "[a b] Success\n[a,b] Failure\n"
                  "Failure: the following packages could not be compiled: a.b, c d\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        // The phone counts from 1, with at most nine digits: anything else
        // is some other line, for every view.
        LinesCase{"CountFromZero", "0/5: a.b\n1/0: c.d\n", {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"CountTooLong",
                  "99999999999999999999999/3: a.b\n1/1234567890: c.d\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        // A package name holds letters, digits, "_" and "." only: a line
        // naming anything else names no app, for every view.
        LinesCase{"ColonInName",
                  "[a:b] Success\n[c:d] Failure\n1/2: e:f\nFailure: package g:h could not be compiled\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"DashInName",
                  "[a-b] Success\nFailure: the following packages could not be compiled: c.d, e-f\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"UnderscoreAndDigits",
                  "1/2: com.example_app.v2\n2/2: android\nSuccess\n",
                  {{}, {2, 2}, {"com.example_app.v2", "android"}, std::nullopt}},
        // Lines over the limits: one limit for every view, long enough for
        // the closing list of every app on a phone.
        LinesCase{"LongVerdict",
                  "[" + kLongName + "] Success\n[" + kLongName + "] Failure\n",
                  {{kLongName}, {2, std::nullopt}, {kLongName}, std::nullopt}},
        LinesCase{"OverlongVerdictThenAReadOne",
                  "[" + kOverlongName + "] Failure\n[a.b] Failure\nkestrova-end:1\n",
                  {{"a.b"}, {1, std::nullopt}, {}, 1}},
        LinesCase{"OverlongLineCutByTheMarker",
                  kOverlongName + "kestrova-end:0\n[a.b] Success\n",
                  {{}, {1, std::nullopt}, {"a.b"}, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
