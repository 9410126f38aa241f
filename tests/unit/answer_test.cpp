// A letter the user types to take what a screen offers: either case, blanks
// around it do not count, nothing else is that letter.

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
                      LetterCase{"FullWidth", "\xEF\xBC\xB7", 'W', false},  // full-width W
                      LetterCase{"Nul", std::string_view("W\0", 2), 'W', false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
