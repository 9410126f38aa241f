// The one line cutter of every reader of what adb and the phone print: real
// output cut into lines however the reads cut it, line ends of both kinds,
// and lines over the limit passed over whole.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "device/phone/line_reader.h"
#include "feed_in_chunks.h"

namespace {

using Lines = std::vector<std::string>;

// The lines `reader` hands on, copied at once: a line may be a view into
// the chunk it came in.
auto Into(Lines& lines) {
  return [&lines](std::string_view line) { lines.emplace_back(line); };
}

// The lines of `output` fed in chunks of `chunk_size` bytes, to its end.
Lines LinesOf(std::string_view output, std::size_t chunk_size) {
  LineReader reader;
  Lines lines;
  FeedInChunks(output, chunk_size, [&](std::string_view chunk) { reader.Feed(chunk, Into(lines)); });
  reader.Finish(Into(lines));
  return lines;
}

struct LinesCase {
  const char* name;
  std::string output;
  Lines lines;
};

class LineReaderTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReaderTest, CutsTheSameLinesHoweverTheOutputIsCut) {
  const LinesCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(LinesOf(c.output, chunk_size), c.lines) << "chunks of " << chunk_size;
  }
}

const std::string kLongest(LineReader::kMaxLine, 'x');
const std::string kOverlong(LineReader::kMaxLine + 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    Outputs, LineReaderTest,
    ::testing::Values(
        LinesCase{"Android13",
                  "1/2: com.kakao.talk\n2/2: com.android.keychain\nSuccess\n",
                  {"1/2: com.kakao.talk", "2/2: com.android.keychain", "Success"}},
        LinesCase{"Android14CrLf",
                  "[com.kakao.talk] Success\r\n[com.android.keychain] Failure\r\n",
                  {"[com.kakao.talk] Success", "[com.android.keychain] Failure"}},
        LinesCase{"AdbDevices",
                  "List of devices attached\nemulator-5554          device product:sdk_gphone64_x86_64\n\n",
                  {"List of devices attached", "emulator-5554          device product:sdk_gphone64_x86_64", ""}},
        LinesCase{"BothLineEnds", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        // The output ended inside its last line: that line counts too.
        LinesCase{"LastLineUnended", "Success\n[com.kakao.talk] Succ", {"Success", "[com.kakao.talk] Succ"}},
        LinesCase{"EndedBetweenCrAndLf", "[com.kakao.talk] Success\r", {"[com.kakao.talk] Success"}},
        // Only "\n" ends a line; one "\r" before it belongs to the line end.
        LinesCase{"LoneCarriageReturn", "[a.b] Failure\r[c.d] Failure\n", {"[a.b] Failure\r[c.d] Failure"}},
        LinesCase{"TwoCarriageReturns", "kestrova-end:0\r\r\n", {"kestrova-end:0\r"}},
        LinesCase{"EmptyLines", "\n\r\n\n", {"", "", ""}},
        LinesCase{"NulInALine", std::string("a\0b\nc\n", 6), {std::string("a\0b", 3), "c"}},
        LinesCase{"Nothing", "", {}},
        // The limit: a line of it is read, a longer one passed over whole,
        // ended or not, and the next line read again.
        LinesCase{"LineOfTheLimit", kLongest + "\nSuccess\n", {kLongest, "Success"}},
        LinesCase{"LineOverTheLimit", "1/2: a.b\n" + kOverlong + "\nSuccess\n", {"1/2: a.b", "Success"}},
        LinesCase{"OverlongLastLine", "Success\n" + kOverlong, {"Success"}},
        LinesCase{"OverlongLinesInARow", kOverlong + "\n" + kOverlong + "\r\n\n", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Finish() where something that is no part of the line cuts in (the end
// marker right after an unended phone line): the line ends there, and the
// reader starts anew with the next bytes.
TEST(LineReaderFinishTest, EndsTheLineBeingReadAndStartsAnew) {
  LineReader reader;
  Lines lines;
  reader.Feed("1/2: com.kakao.talk\n[com.kakao.talk] Succ", Into(lines));
  EXPECT_EQ(lines, (Lines{"1/2: com.kakao.talk"}));
  reader.Finish(Into(lines));
  EXPECT_EQ(lines, (Lines{"1/2: com.kakao.talk", "[com.kakao.talk] Succ"}));
  reader.Feed("ess\n", Into(lines));
  reader.Finish(Into(lines));
  EXPECT_EQ(lines, (Lines{"1/2: com.kakao.talk", "[com.kakao.talk] Succ", "ess"}));
}

TEST(LineReaderFinishTest, NothingBeingReadGivesNoLine) {
  LineReader reader;
  Lines lines;
  reader.Finish(Into(lines));
  reader.Feed("Success\n", Into(lines));
  reader.Finish(Into(lines));
  EXPECT_EQ(lines, (Lines{"Success"}));
}

// An overlong line cut short by Finish() is no line; the next bytes are.
TEST(LineReaderFinishTest, OverlongLineCutShortIsPassedOver) {
  LineReader reader;
  Lines lines;
  FeedInChunks(kOverlong, 65536, [&](std::string_view chunk) { reader.Feed(chunk, Into(lines)); });
  reader.Finish(Into(lines));
  reader.Feed("[a.b] Success\n", Into(lines));
  EXPECT_EQ(lines, (Lines{"[a.b] Success"}));
}

}  // namespace
