// The phone's verdicts, its progress and its end marker as they stream past:
// real lines of both forms, cut anywhere, and what must never be taken for a
// verdict or the marker.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/phone/compile_output.h"
#include "shown_bytes.h"

namespace {

using Apps = AppNames;

// One scan case: the text a phone prints and the apps that must be reported as failed, whatever
// the size of the pieces it arrives in.
struct OutputCase {
  // Becomes the last part of the test's name, so it has to be unique in its table and made of
  // letters and digits.
  const char* name;
  // A std::string, so that a case can hold a NUL byte: NulInName passes its length, 28, as two
  // lines of 14 bytes.
  std::string output;
  // Written in the order the phone names the failures: OldSeveralFail expects a.b, e.f, c.d as its
  // Failure line has them, not as the progress lines counted them.
  Apps failed;
};

// Runs one reader over the whole output and returns its failed apps; the text for the screen is
// thrown away here. chunk_size must be at least 1, or the loop would never advance.
Apps Scan(std::string_view output, std::size_t chunk_size) {
  CompileOutputReader reader;
  std::string shown;
  // substr shortens the last piece to what is left, so the output's size need not be a multiple of
  // chunk_size.
  for (std::size_t at = 0; at < output.size(); at += chunk_size)
    reader.Feed(output.substr(at, chunk_size), AppendTo(shown));
  // Must come before the apps are taken: in LastLineWithoutEnd the verdict on c.d has no line end,
  // so nothing but Finish tells the reader that the line is complete.
  reader.Finish(AppendTo(shown));
  return reader.TakeFailedApps();
}

// Holds no state; it ties the suite's name to its parameter type.
class CompileScannerTest : public ::testing::TestWithParam<OutputCase> {};

// Cut into chunks of every size up to a few lines: a line end may fall
// anywhere, also between "\r" and "\n".
TEST_P(CompileScannerTest, FindsTheFailedAppsHoweverTheOutputIsCut) {
  const OutputCase& c = GetParam();
  // The size of the whole output feeds it in one piece, and one more tries a piece length beyond
  // its end.
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    // EXPECT goes on after a mismatch, so one run lists every chunk size that fails.
    EXPECT_EQ(Scan(c.output, chunk_size), c.failed) << "chunks of " << chunk_size;
  }
}

// Some lines fail as a whole. In BrokenList the empty name between the two commas discards a.b and
// c.d too. In LoneCarriageReturn "\r" alone ends no line, so both verdicts form one line that
// matches neither form. OtherFailure begins like the old verdict but names no package.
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
  // Fed as it is, marker included; what must be left of it stands in shown.
  std::string output;
  std::string shown;  // what reaches the screen
  // nullopt means that no marker was read, which is not the same as a marker with status 0.
  std::optional<int> end_status;
  // Verdicts are read from the same stream, even from a line that the marker cuts off:
  // AfterAnUnendedLine still reports a.b.
  Apps failed;
};

// Everything one run of the reader yields, so that the marker tests and the progress tests can
// share ScanAll.
struct Scanned {
  std::string shown;
  std::optional<int> end_status;
  Apps failed;
  HowFar how_far;  // read from what reaches the screen, as the compile does
};

// Feeds like Scan but keeps the shown text, the status and the progress as well. The same rule
// holds: chunk_size of at least 1.
Scanned ScanAll(std::string_view output, std::size_t chunk_size) {
  CompileOutputReader reader;
  Scanned scanned;
  for (std::size_t at = 0; at < output.size(); at += chunk_size)
    reader.Feed(output.substr(at, chunk_size), AppendTo(scanned.shown));
  // Also releases bytes held back as a possible marker: in CutInsideIt the final "kestrova-e" has
  // to be in shown once this returns.
  reader.Finish(AppendTo(scanned.shown));
  scanned.end_status = reader.EndStatus();
  scanned.failed = reader.TakeFailedApps();
  // Asked for after the failed apps were taken, so the count may not depend on that list still
  // being there.
  scanned.how_far = reader.PhoneSaid();
  return scanned;
}

// A fixture of its own because TestWithParam fixes one parameter type per suite.
class EndMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

// Split across reads anywhere, also inside the marker and between "\r" and "\n".
TEST_P(EndMarkerTest, IsReadAndNeverShownHoweverTheOutputIsCut) {
  const MarkerCase& c = GetParam();
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    // Each size gets a new reader, since a reader carries its state from one piece to the next.
    const Scanned scanned = ScanAll(c.output, chunk_size);
    // Compares the text as a whole; at which read a byte comes out is checked by
    // EndMarkerHoldTest.
    EXPECT_EQ(scanned.shown, c.shown) << "chunks of " << chunk_size;
    EXPECT_EQ(scanned.end_status, c.end_status) << "chunks of " << chunk_size;
    EXPECT_EQ(scanned.failed, c.failed) << "chunks of " << chunk_size;
  }
}

// A marker may start in the middle of a line but has to run to the line's end, which is swallowed
// with it: "[a.b] Failurekestrova-end:0\n" shows "[a.b] Failure", while "kestrova-end:0 and more"
// is plain text. A failed match has to start over at the right byte: of "kkestrova-end:0" the
// first "k" is shown, and the second one begins the marker.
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
  // One reader for the whole test: each step below builds on the bytes held back by the steps
  // before it.
  CompileOutputReader reader;
  // The string is new at each call, so the result is what this one read released and nothing from
  // earlier reads.
  const auto feed = [&reader](std::string_view bytes) {
    std::string shown;
    reader.Feed(bytes, AppendTo(shown));
    return shown;
  };
  EXPECT_EQ(feed("2/3: com.android.phone"), "2/3: com.android.phone");
  // "\n" cannot begin the marker and goes out; "ke" can, and is held.
  EXPECT_EQ(feed("\nke"), "\n");
  EXPECT_EQ(feed("stro"), "");
  // "!" ends the match, so the held "kestro" comes out ahead of the new "va!", with no byte lost
  // or reordered.
  EXPECT_EQ(feed("va!"), "kestrova!");
  // The status is not settled yet: another digit or other text could still follow 12.
  EXPECT_EQ(feed("kestrova-end:12"), "");
  // May be the first half of "\r\n", so it is held along with the marker.
  EXPECT_EQ(feed("\r"), "");
  EXPECT_EQ(feed("\n"), "");
  // The status is known as soon as the marker's line ends, without waiting for Finish.
  EXPECT_EQ(reader.EndStatus(), 12);
  std::string rest;
  // Finish must not bring back a marker that was already recognised.
  reader.Finish(AppendTo(rest));
  EXPECT_EQ(rest, "");
}

// --- how far the phone got -----------------------------------------------

// How far the phone said it got, for a compile cut short: read from the
// output less the end marker.
struct HowFarCase {
  const char* name;
  std::string output;
  // The count reached, then the total. Per-app verdicts name no total, so theirs is nullopt.
  HowFar how_far;
};

class HowFarTest : public ::testing::TestWithParam<HowFarCase> {};

// ScanAll calls Finish, so a last count without a line end is included: OldCrLfUnended reaches 2
// of 6.
TEST_P(HowFarTest, CountsWhatThePhoneReported) {
  const HowFarCase& c = GetParam();
  // The bound is 1 even for the empty output of the case Nothing, so that case is checked once
  // too.
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    EXPECT_EQ(ScanAll(c.output, chunk_size).how_far, c.how_far) << "chunks of " << chunk_size;
  }
}

// In the old form the last N/M counts, and the closing "Success" adds nothing: OldFinished stays
// at 2 of 2. In the new form successes and failures both count, so NewVerdicts gives 3. Each line
// of NotCounts is spoiled in one way, such as a missing colon, a zero, an empty name or a number
// too big for 64 bits.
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
  // Brackets and verdict add 10 bytes to the name, so the first line is 10 over the limit. Its
  // tail must not be taken for a line of its own.
  EXPECT_EQ(Scan("[" + std::string(CompileOutputReader::kMaxLine, 'x') + "] Failure\n[a.b] Failure\n", 4096),
            Apps{"a.b"});
}

TEST(CompileScannerLimitsTest, LineOfExactlyTheLimitIsRead) {
  // "[] Failure" is 10 bytes, so the name gets kMaxLine - 10 and the line comes to exactly
  // kMaxLine; the line end is not counted.
  const std::string app(CompileOutputReader::kMaxLine - std::string_view("[] Failure").size(), 'x');
  const std::string line = "[" + app + "] Failure\n";
  EXPECT_EQ(Scan(line, line.size()), Apps{app});
}

// A flood of distinct failures fills the list, then is only counted.
TEST(CompileScannerLimitsTest, FloodOfFailuresIsCountedNotKept) {
  CompileOutputReader reader;
  std::string shown;
  // The names come to 3,688,890 bytes in all. The number has to stay high enough to outgrow
  // kMaxListedBytes, or the limit is never reached.
  const std::size_t apps = 200'000;
  for (std::size_t i = 0; i < apps; ++i)
    reader.Feed("[com.flood.app" + std::to_string(i) + "] Failure\n", AppendTo(shown));
  reader.Finish(AppendTo(shown));
  const AppNames failed = reader.TakeFailedApps();
  std::size_t kept = 0;
  for (const std::string_view app : failed) kept += app.size();
  // Names may take up no more than half of kMaxListedBytes.
  EXPECT_LE(2 * kept, CompileOutputReader::kMaxListedBytes);
  // No failure is lost or counted twice. This needs distinct names, since an app named again is
  // not listed again.
  EXPECT_EQ(failed.size() + reader.UnlistedFailures(), apps);
  // The earliest failures stay: a full list turns new names away instead of dropping old ones.
  EXPECT_EQ(failed[0], "com.flood.app0");
}

// --- the app announced and not yet judged --------------------------------

// The last "N/M: PKG" without its verdict, and the apps compiled alone whose
// verdict never came, however the output is cut: a line may come in pieces
// over several reads, the next read may overwrite where it lay.
struct AnnouncedCase {
  const char* name;
  std::string output;
  // Given to the reader's constructor. When true, an announced app that gets no verdict before the
  // next announcement counts as failed; when false, it does not.
  bool verdict_per_app;
  // Empty when no announced app is still waiting for its verdict.
  std::string unfinished;
  Apps failed;
};

class AnnouncedTest : public ::testing::TestWithParam<AnnouncedCase> {};

TEST_P(AnnouncedTest, IsKeptHoweverTheOutputIsCut) {
  const AnnouncedCase& c = GetParam();
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    CompileOutputReader reader(std::nullopt, c.verdict_per_app);
    std::string shown;
    // Each piece is a temporary string that is gone after the call, so a name kept as a view into
    // it would dangle.
    for (std::size_t at = 0; at < c.output.size(); at += chunk_size)
      reader.Feed(std::string(c.output.substr(at, chunk_size)), AppendTo(shown));
    // Asked without Finish, as in the middle of a run. That is why LastWithoutLineEnd still names
    // com.kakao.talk: the line for the next app is not complete yet.
    EXPECT_EQ(reader.UnfinishedApp(), c.unfinished) << "chunks of " << chunk_size;
    EXPECT_EQ(reader.TakeFailedApps(), c.failed) << "chunks of " << chunk_size;
  }
}

// LastOfMany and AloneWithoutVerdict differ in the flag: both announce a second app with no
// verdict on the first, but with the flag set com.kakao.talk has failed. A warning or an empty
// line is no verdict and leaves the app waiting. The end marker closes the wait, so in
// AloneEndedByMarker the app moves from unfinished to failed.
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

}  // namespace
