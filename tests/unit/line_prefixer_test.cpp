// Whole lines with a phone's prefix, however its output is cut into chunks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screens/line_prefixer.h"

namespace {

// Counts the line's own bytes, without prefix or line end: the LineAtTheBound case passes exactly
// this many in one piece.
constexpr std::size_t kLongest = LinePrefixer::kLongestLine;

// Feeds the chunks in order, checking that each answer is whole lines only.
std::string FeedAll(const std::vector<std::string>& chunks) {
  LinePrefixer prefixer("[2] ");
  std::string out;
  for (const std::string& chunk : chunks) {
    const std::string lines = prefixer.Feed(chunk);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_TRUE(lines.empty() || lines.back() == '\n') << "a part of a line came out";
    out += lines;
  }
  // Finish gives out a last line that had no end and adds the end: "a\nb" leaves "[2] b\n" for it.
  return out + prefixer.Finish();
}

struct PrefixCase {
  const char* name;
  // The cuts are part of the case; an empty chunk must change nothing.
  std::vector<std::string> chunks;
  std::string expected;
};

class LinePrefixerTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(LinePrefixerTest, PrefixesEachWholeLine) { EXPECT_EQ(FeedAll(GetParam().chunks), GetParam().expected); }

// In LongLineInPieces one x is left over after the first piece, kLongest - 1 y's fill the second,
// and 5 of the kLongest + 4 y's remain. A three-byte character that starts one byte before the
// bound moves whole to the next piece, while invalid bytes are cut right at it. BytesUnchanged
// gives its lengths, 10 and 14, because a zero byte would end a plain literal.
INSTANTIATE_TEST_SUITE_P(
    Chunks, LinePrefixerTest,
    ::testing::Values(
        PrefixCase{"OneChunk", {"1/3: com.a\nSuccess\n"}, "[2] 1/3: com.a\n[2] Success\n"},
        PrefixCase{"SplitAnywhere",
                   {"[com", ".a] Succ", "ess\n[com.b] F", "ailure\n"},
                   "[2] [com.a] Success\n[2] [com.b] Failure\n"},
        PrefixCase{"WindowsLineEnds", {"a\r", "\nb\r\n"}, "[2] a\r\n[2] b\r\n"},
        PrefixCase{"LastLineWithoutEnd", {"a\nb"}, "[2] a\n[2] b\n"},
        PrefixCase{"EmptyLines", {"\n\n"}, "[2] \n[2] \n"}, PrefixCase{"Nothing", {}, ""},
        PrefixCase{"EmptyChunks", {"", "a", "", "\n"}, "[2] a\n"},
        PrefixCase{
            "BytesUnchanged", {std::string("\0\xff\xc3(\x1b[31m\n", 10)}, std::string("[2] \0\xff\xc3(\x1b[31m\n", 14)},
        PrefixCase{"LineAtTheBound", {std::string(kLongest, 'x') + "\n"}, "[2] " + std::string(kLongest, 'x') + "\n"},
        PrefixCase{
            "LongLineInPieces",
            {std::string(kLongest + 1, 'x'), std::string(kLongest + 4, 'y') + "\nz\n"},
            "[2] " + std::string(kLongest, 'x') + "\n[2] x" + std::string(kLongest - 1, 'y') + "\n[2] yyyyy\n[2] z\n"},
        PrefixCase{"PieceKeepsUtf8Whole",
                   {std::string(kLongest - 1, 'x') + "中文\n"},
                   "[2] " + std::string(kLongest - 1, 'x') + "\n[2] 中文\n"},
        PrefixCase{"InvalidUtf8CutAtTheBound",
                   {std::string(kLongest + 2, '\x80') + "\n"},
                   "[2] " + std::string(kLongest, '\x80') + "\n[2] \x80\x80\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// 16 MB without a line end, in pipe-sized chunks: every byte comes out in
// order, and no more than one bound's worth is ever held back.
TEST(LinePrefixerMemoryTest, EndlessLineIsNotHeld) {
  LinePrefixer prefixer("[1] ");
  const std::string chunk(65536, 'q');
  std::size_t fed = 0;
  std::size_t passed = 0;
  for (int i = 0; i < 256; ++i) {
    fed += chunk.size();
    const std::string out = prefixer.Feed(chunk);
    // The input has no line ends, so each one found here was put in by the prefixer.
    for (std::size_t start = 0; start < out.size();) {
      const std::size_t end = out.find('\n', start);
      ASSERT_EQ(out.compare(start, 4, "[1] "), 0);
      // Leaves out the 4 bytes of prefix, so that passed can be compared with fed.
      passed += end - start - 4;
      start = end + 1;
    }
    // What went in and has not come out is what the prefixer holds.
    ASSERT_LE(fed - passed, kLongest);
  }
  // The held bytes, plus 4 for the prefix and 1 for the line end.
  EXPECT_EQ(prefixer.Finish().size(), fed - passed + 5);
}

}  // namespace
