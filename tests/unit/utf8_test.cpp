// Where UTF-8 that arrives in pieces may be cut without cutting a character
// in two: a phone's Chinese lines, emoji in an app's name, and bytes in a
// console's own code page, which are no UTF-8 at all.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/utf8.h"

namespace {

struct PieceCase {
  const char* name;
  std::string text;
  std::size_t whole;
};

class WholeUtf8LengthTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(WholeUtf8LengthTest, LeavesOutOnlyACharacterCutAtTheEnd) {
  EXPECT_EQ(platform::WholeUtf8Length(GetParam().text), GetParam().whole);
}

// 无法 is E6 97 A0 E6 B3 95 in UTF-8 and CE DE B7 A8 in GBK; 😀 is F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Pieces, WholeUtf8LengthTest,
    ::testing::Values(PieceCase{"Empty", "", 0}, PieceCase{"Ascii", "[com.kakao.talk] Success\n", 25},
                      PieceCase{"Chinese", "\xE6\x97\xA0\xE6\xB3\x95", 6},
                      PieceCase{"ChineseCutAfterItsFirstByte", "\xE6\x97\xA0\xE6", 3},
                      PieceCase{"ChineseCutAfterItsSecondByte", "\xE6\x97\xA0\xE6\xB3", 3},
                      PieceCase{"TwoBytes", "caf\xC3\xA9", 5}, PieceCase{"TwoBytesCut", "caf\xC3", 3},
                      PieceCase{"FourBytes", "a\xF0\x9F\x98\x80", 5},
                      PieceCase{"FourBytesCutAfterThree", "a\xF0\x9F\x98", 1},
                      PieceCase{"FourBytesCutAfterOne", "a\xF0", 1}, PieceCase{"OnlyTheStartOfOne", "\xE6\x97", 0},
                      // Not UTF-8: whole, unless its last byte may start a character.
                      PieceCase{"Gbk", "\xCE\xDE\xB7\xA8", 4}, PieceCase{"GbkEndingLikeAStart", "\xB7\xA8\xCE", 2},
                      PieceCase{"StrayContinuationBytes", "\x80\x80\x80\x80", 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
