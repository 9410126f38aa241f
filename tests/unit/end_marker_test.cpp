// The end marker taken out of a phone's output as it streams past: where it
// stands, what may still become it at the end of a chunk, and the filter
// that passes on everything else at once, however the output is cut.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "device/phone/end_marker.h"
#include "feed_in_chunks.h"

namespace {

using Kind = MarkerMatch::Kind;

// --- one place in the output, against the marker -------------------------------

struct MatchCase {
  // Becomes the end of the test's name through the lambda below, so it must be unique in its suite
  // and hold only letters, digits and underscores.
  const char* name;
  std::string bytes;  // from a "k" on
  Kind kind;
  // Counted in bytes: 12 for "kestrova-end", 1 for the colon, then the digits and the line end, so
  // "kestrova-end:255\r\n" gives 13 + 3 + 2 = 18.
  std::size_t length;  // of a whole marker, its line end included
  int status;
};

class MatchEndMarkerTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchEndMarkerTest, TellsTheWholeMarkerItsStartOrNone) {
  const MatchCase& c = GetParam();
  const MarkerMatch match = MatchEndMarker(c.bytes);
  EXPECT_EQ(match.kind, c.kind);
  // Length and status are compared for a whole marker alone; the zeros in the kMaybe and kNo rows
  // are fillers that no check reads.
  if (c.kind != Kind::kWhole) return;
  EXPECT_EQ(match.length, c.length);
  EXPECT_EQ(match.status, c.status);
}

// A row is kNo as soon as one byte cannot belong to a marker, and kMaybe while every byte so far
// fits. "kestrova-end:12" is kMaybe since a third digit or a line end may follow, while "1234" has
// one digit too many and is kNo.
INSTANTIATE_TEST_SUITE_P(
    Outputs, MatchEndMarkerTest,
    ::testing::Values(MatchCase{"Whole", "kestrova-end:0\n", Kind::kWhole, 15, 0},
                      MatchCase{"WholeCrLf", "kestrova-end:1\r\n", Kind::kWhole, 16, 1},
                      MatchCase{"HighestStatus", "kestrova-end:255\r\n", Kind::kWhole, 18, 255},
                      MatchCase{"OutputAfterIt", "kestrova-end:0\n[com.kakao.talk] Failure\n", Kind::kWhole, 15, 0},
                      // Cut short: the next chunk tells.
                      MatchCase{"FirstLetter", "k", Kind::kMaybe, 0, 0},
                      MatchCase{"Half", "kestrova-e", Kind::kMaybe, 0, 0},
                      MatchCase{"WithoutStatusYet", "kestrova-end:", Kind::kMaybe, 0, 0},
                      MatchCase{"StatusWithoutLineEnd", "kestrova-end:12", Kind::kMaybe, 0, 0},
                      MatchCase{"CutBetweenCrAndLf", "kestrova-end:0\r", Kind::kMaybe, 0, 0},
                      // Not the marker.
                      MatchCase{"PackageName", "kakao.talk\n", Kind::kNo, 0, 0},
                      MatchCase{"OtherWord", "kestrova-x", Kind::kNo, 0, 0},
                      MatchCase{"OtherCase", "kestrova-End:0\n", Kind::kNo, 0, 0},
                      MatchCase{"NoStatus", "kestrova-end:\n", Kind::kNo, 0, 0},
                      MatchCase{"StatusTooLong", "kestrova-end:1234\n", Kind::kNo, 0, 0},
                      MatchCase{"NegativeStatus", "kestrova-end:-1\n", Kind::kNo, 0, 0},
                      MatchCase{"MoreAfterTheStatus", "kestrova-end:1x\n", Kind::kNo, 0, 0},
                      MatchCase{"BlankBeforeTheLineEnd", "kestrova-end:0 \n", Kind::kNo, 0, 0},
                      MatchCase{"TwoCarriageReturns", "kestrova-end:0\r\r\n", Kind::kNo, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- where the marker's text stands --------------------------------------------

struct FindCase {
  const char* name;
  std::string bytes;
  // Byte offset of the marker's first letter, or npos where its full text, colon included, does
  // not occur.
  std::size_t at;
};

class FindEndMarkerTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindEndMarkerTest, AtItsFirstWholeText) { EXPECT_EQ(FindEndMarker(GetParam().bytes), GetParam().at); }

// The marker need not start a line: "[com.kakao.talk] Failure" is 16 + 1 + 7 = 24 bytes, so the
// marker right behind it is at 24. In AfterALookalike the first try fails at byte 12, where a "k"
// stands instead of the colon; that same "k" starts the real marker, so a search must not skip
// past it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FindEndMarkerTest,
    ::testing::Values(FindCase{"AtTheStart", "kestrova-end:0\n", 0},
                      FindCase{"AfterAnUnendedLine", "[com.kakao.talk] Failurekestrova-end:0\n", 24},
                      FindCase{"AfterOtherDashes", "Failure: unknown option -q\n-kestrova-end:1\n", 28},
                      FindCase{"AfterALookalike", "kestrova-endkestrova-end:0\n", 12},
                      FindCase{"FirstOfTwo", "kestrova-end:0\nkestrova-end:1\n", 0},
                      // Its text alone: whether a status follows is not asked here.
                      FindCase{"WithoutStatus", "Success\nkestrova-end:", 8},
                      FindCase{
                          "Absent", "1/2: com.kakao.talk\n2/2: com.android.keychain\nSuccess\n", std::string::npos},
                      FindCase{"CutShort", "Success\nkestrova-end", std::string::npos},
                      FindCase{"OtherCase", "Kestrova-end:0\n", std::string::npos},
                      FindCase{"Empty", "", std::string::npos}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what may still become the marker at the end of a chunk ---------------------

struct StartCase {
  const char* name;
  std::string bytes;
  // How many of the last bytes equal the beginning of the marker's text; 0 means the chunk can be
  // passed on whole.
  std::size_t held;
};

class MarkerStartAtEndTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(MarkerStartAtEndTest, IsTheLongestStartOfTheMarker) {
  EXPECT_EQ(MarkerStartAtEnd(GetParam().bytes), GetParam().held);
}

// In "kk" only the last letter counts, because the marker's second letter is "e". A start that is
// already broken, as in "kestrova-x", holds nothing.
INSTANTIATE_TEST_SUITE_P(
    Chunks, MarkerStartAtEndTest,
    ::testing::Values(StartCase{"LineEnd", "1/3: com.kakao.talk\n", 0},
                      StartCase{"NameEndingInK", "1/3: com.kakao.talk", 1}, StartCase{"TwoLetters", "Success\nke", 2},
                      StartCase{"AllButTheColon", "Success\nkestrova-end", 12}, StartCase{"OnlyTheLastK", "kk", 1},
                      StartCase{"KNotAtTheEnd", "com.kakao.talk.x", 0},
                      StartCase{"LookalikeAtTheEnd", "[a.b] Success\nkestrova-x", 0}, StartCase{"Empty", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the filter -------------------------------------------------------------------

// What the filter hands on, in order: the bytes to show as they are, and
// each marker as {STATUS}.
std::string Filtered(std::string_view output, std::size_t chunk_size) {
  // One filter serves all chunks of an output, since what it held back from one chunk has to be
  // joined with the next.
  EndMarkerFilter filter;
  std::string events;
  // Both callbacks append to the same string, so the comparison also catches a marker reported
  // before the text that precedes it.
  const auto on_shown = [&events](std::string_view piece) { events.append(piece); };
  const auto on_marker = [&events](int status) { events.append("{" + std::to_string(status) + "}"); };
  // FeedInChunks overwrites its buffer after each call, so a filter that kept a view of held bytes
  // instead of a copy would put garbage into the events.
  FeedInChunks(output, chunk_size, [&](std::string_view chunk) { filter.Feed(chunk, on_shown, on_marker); });
  // Hands out what is still held once no more input can complete it. Without this call
  // "Success\nkestrova-end:0" would lose its tail; only on_shown is passed, so no marker can be
  // reported here.
  filter.Finish(on_shown);
  return events;
}

struct FilterCase {
  const char* name;
  std::string output;
  std::string events;
};

class EndMarkerFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(EndMarkerFilterTest, TakesOutEachMarkerHoweverTheOutputIsCut) {
  const FilterCase& c = GetParam();
  // With n bytes of output, sizes 1 to n + 1 are run when n is below 200, so some run cuts at each
  // place. TwoMarkers has 15 + 17 = 32 bytes and is filtered 33 times, each time with the same
  // expected events.
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(Filtered(c.output, chunk_size), c.events) << "chunks of " << chunk_size;
  }
}

// A marker goes together with its line end, so "{0}" is followed directly by "Failure" in
// OutputOnBothSides. In LookalikesAround the closing "kk" comes back complete: its last "k" is
// held until Finish.
INSTANTIATE_TEST_SUITE_P(
    Outputs, EndMarkerFilterTest,
    ::testing::Values(
        FilterCase{"Android13",
                   "1/2: com.kakao.talk\n2/2: com.android.keychain\nSuccess\nkestrova-end:0\n",
                   "1/2: com.kakao.talk\n2/2: com.android.keychain\nSuccess\n{0}"},
        FilterCase{"Android14CrLf",
                   "[com.kakao.talk] Success\r\n[com.android.keychain] Failure\r\nkestrova-end:1\r\n",
                   "[com.kakao.talk] Success\r\n[com.android.keychain] Failure\r\n{1}"},
        FilterCase{"AfterAnUnendedLine", "[com.kakao.talk] Failurekestrova-end:1\n", "[com.kakao.talk] Failure{1}"},
        FilterCase{"OutputOnBothSides",
                   "Success\nkestrova-end:0\nFailure: unknown option -q\n",
                   "Success\n{0}Failure: unknown option -q\n"},
        FilterCase{"TwoMarkers", "kestrova-end:0\nkestrova-end:255\n", "{0}{255}"},
        FilterCase{"LookalikesAround", "k-kestrova-end-kestrova-end:3\nkk", "k-kestrova-end-{3}kk"},
        // The output ended before the marker did: it was none.
        FilterCase{"EndsInsideIt", "Success\nkestrova-end:0", "Success\nkestrova-end:0"},
        FilterCase{"EndsBetweenCrAndLf", "Success\nkestrova-end:0\r", "Success\nkestrova-end:0\r"},
        FilterCase{"EndsOnAK", "1/3: com.kakao.talk", "1/3: com.kakao.talk"},
        FilterCase{"NoMarker",
                   "Failure: the following packages could not be compiled: com.kakao.talk\n",
                   "Failure: the following packages could not be compiled: com.kakao.talk\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever is held back after a chunk may still become the marker; every
// other byte reached the screen with the chunk it came in.
TEST(EndMarkerFilterTest, HoldsBackOnlyWhatMayStillBeTheMarker) {
  // Holds lookalikes and a marker without status but no whole marker, as the last one lacks its
  // "\n". So no byte is taken out, and each byte fed is either shown or held.
  const std::string output =
      "1/3: com.kakao.talk\n2/3: com.android.keychain\nkkestrova-x kestrova-end:\nSuccess\nkestrova-end:12\r";
  // Runs from nothing fed up to the whole output, so both ends are included.
  for (std::size_t cut = 0; cut <= output.size(); ++cut) {
    EndMarkerFilter filter;
    std::string shown;
    // Finish is left out on purpose: it would release the held bytes, and the test could no longer
    // tell them from the shown ones.
    filter.Feed(
        std::string_view(output).substr(0, cut), [&shown](std::string_view piece) { shown.append(piece); }, [](int) {});
    // Has to stop the test on failure, because the subtraction below gives the held bytes only if
    // the shown ones are an unchanged beginning of the output.
    ASSERT_TRUE(output.starts_with(shown)) << "cut at " << cut;
    // At the last cut, a filter holding "kestrova-end:12\r" leaves 13 + 2 + 1 = 16 bytes here,
    // which are kMaybe until a "\n" comes.
    const std::string held = output.substr(shown.size(), cut - shown.size());
    // MatchEndMarker is given bytes from a "k" on, so an empty rest is not put to it.
    if (!held.empty()) EXPECT_EQ(MatchEndMarker(held).kind, Kind::kMaybe) << "cut at " << cut << ": " << held;
  }
}

}  // namespace
