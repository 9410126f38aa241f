/*
 * Pins down which typed lines the menu takes as a choice. Each row of a table goes through
 * ParseChoice() as a test of its own, and a separate test covers a line with a NUL in it. Spaces
 * around the line are dropped, and what remains has to be exactly one digit from 1 to 5.
 */
#include <gtest/gtest.h>

#include "app/menu.h"

namespace {

struct ChoiceCase {
  // Ends at its first NUL, so a line that contains one cannot be a row here.
  const char* line;
  Choice expected;
};

class ParseChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ParseChoiceTest, MatchesExactlyAfterTrimmingBlanks) {
  EXPECT_EQ(ParseChoice(GetParam().line), GetParam().expected) << "line: [" << GetParam().line << "]";
}

// Without a name function googletest numbers the rows from 0, so a row put in the middle renames
// those after it. The last literal is split because "\xA01" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(Lines, ParseChoiceTest,
                         ::testing::Values(ChoiceCase{"1", Choice::kCheckConnection},
                                           ChoiceCase{"2", Choice::kCompileEverything},
                                           ChoiceCase{"3", Choice::kCompileSpeed}, ChoiceCase{"4", Choice::kHelp},
                                           ChoiceCase{"5", Choice::kToggleSound},
                                           // blanks around the digit do not count
                                           ChoiceCase{"   3", Choice::kCompileSpeed},
                                           ChoiceCase{"3    ", Choice::kCompileSpeed},
                                           ChoiceCase{"  3  ", Choice::kCompileSpeed},
                                           // anything else does
                                           ChoiceCase{"", Choice::kInvalid}, ChoiceCase{"   ", Choice::kInvalid},
                                           ChoiceCase{"\t3", Choice::kInvalid}, ChoiceCase{"3\t", Choice::kInvalid},
                                           ChoiceCase{"03", Choice::kInvalid}, ChoiceCase{"3.", Choice::kInvalid},
                                           ChoiceCase{"\xEF\xBC\x93", Choice::kInvalid},  // full-width three
                                           ChoiceCase{"3\r", Choice::kInvalid}, ChoiceCase{"3 3", Choice::kInvalid},
                                           ChoiceCase{"6", Choice::kInvalid}, ChoiceCase{"0", Choice::kInvalid},
                                           ChoiceCase{"12", Choice::kInvalid}, ChoiceCase{"a", Choice::kInvalid},
                                           ChoiceCase{"\xA0"
                                                      "1",
                                                      Choice::kInvalid}));  // a stray byte is not a blank

TEST(ParseChoiceTest, NulByteIsPartOfTheChoice) {
  // The length is given because a view made from the literal alone would stop at the NUL and read
  // as "1", a valid choice.
  EXPECT_EQ(ParseChoice(std::string_view("1\0", 2)), Choice::kInvalid);
}

}  // namespace
