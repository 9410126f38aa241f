// What the user typed, read as Kestrova's own questions read it: a letter
// that takes what a screen offers (either case, blanks around it do not
// count, nothing else is that letter), full-width forms as ASCII.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/answer.h"

namespace {

struct LetterCase {
  const char* name;
  std::string_view line;
  char letter;
  bool typed;
};

class TypedLetterTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(TypedLetterTest, TakesTheLetterInEitherCaseAlone) {
  EXPECT_EQ(TypedLetter(GetParam().line, GetParam().letter), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TypedLetterTest,
    ::testing::Values(LetterCase{"Upper", "W", 'W', true}, LetterCase{"Lower", "r", 'R', true},
                      LetterCase{"Blanks", "  y  ", 'Y', true}, LetterCase{"FirstLetter", "a", 'A', true},
                      LetterCase{"LastLetter", "Z", 'Z', true}, LetterCase{"Empty", "", 'W', false},
                      LetterCase{"Blank", "   ", 'W', false}, LetterCase{"AnotherLetter", "U", 'R', false},
                      LetterCase{"Twice", "WW", 'W', false}, LetterCase{"Word", "yes", 'Y', false},
                      LetterCase{"Tab", "\tW", 'W', false}, LetterCase{"CarriageReturn", "W\r", 'W', false},
                      // the same low bits as "y", past ASCII
                      LetterCase{"HighByte", "\xF9", 'Y', false},
                      LetterCase{"FullWidth", "\xEF\xBC\xB7", 'W', true},       // full-width W
                      LetterCase{"FullWidthLower", "\xEF\xBD\x99", 'Y', true},  // full-width y
                      LetterCase{"IdeographicSpaces", "\xE3\x80\x80R\xE3\x80\x80", 'R', true},
                      LetterCase{"FullWidthOther", "\xEF\xBC\xB5", 'R', false},  // full-width U
                      LetterCase{"Nul", std::string_view("W\0", 2), 'W', false}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
  const char* name;
  std::string typed;
  std::string read;
};

class AsHalfWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(AsHalfWidthTest, FullWidthFormsBecomeAscii) { EXPECT_EQ(AsHalfWidth(GetParam().typed), GetParam().read); }

INSTANTIATE_TEST_SUITE_P(
    Typed, AsHalfWidthTest,
    ::testing::Values(
        WidthCase{"Ascii", "192.168.1.5:37123", "192.168.1.5:37123"},
        WidthCase{"Digits", "\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94\xef\xbc\x95\xef\xbc\x96", "123456"},
        // The first and last of the block: U+FF01 and U+FF5E.
        WidthCase{"BlockEnds", "\xef\xbc\x81\xef\xbd\x9e", "!~"},
        // Either side of the split between EF BC and EF BD.
        WidthCase{"AroundTheSplit", "\xef\xbc\xbf\xef\xbd\x80", "_`"},
        WidthCase{"Letters", "\xef\xbc\xa1\xef\xbd\x81\xef\xbc\xb2\xef\xbd\x99", "AaRy"},
        WidthCase{"ColonAndIdeographicSpace", "\xe3\x80\x80:\xef\xbc\x9a", " ::"},
        // Neighbours of the block and other CJK text stay as typed.
        WidthCase{"FullWidthSpaceU+FF00", "\xef\xbc\x80", "\xef\xbc\x80"},
        WidthCase{"PastTheBlockU+FF5F", "\xef\xbd\x9f", "\xef\xbd\x9f"},
        WidthCase{"IdeographicFullStop", "\xe3\x80\x82", "\xe3\x80\x82"},
        WidthCase{"Chinese", "\xe6\x89\x8b\xe6\x9c\xba", "\xe6\x89\x8b\xe6\x9c\xba"},
        // A character cut short at the end of the line is kept byte for byte.
        WidthCase{"CutShort", "1\xef\xbc", "1\xef\xbc"},
        WidthCase{"LeadThenAscii",
                  "\xef"
                  "12",
                  "\xef"
                  "12"},
        WidthCase{"Empty", "", ""}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == '+') c = '_';
      }
      return name;
    });

}  // namespace
