// Screens that fit: the rows a line takes as it is laid out (wide
// characters at the edge, a line that reaches it), and a list cut to the
// rows there are.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "device/screens/screen_fit.h"

namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct RowsCase {
  const char* name;
  std::string line;
  std::size_t rows;
};

class RowsOfTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsOfTest, CountsTheRowsAtEightyColumns) { EXPECT_EQ(RowsOf(GetParam().line, 80), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(Lines, RowsOfTest,
                         ::testing::Values(RowsCase{"Empty", "", 1}, RowsCase{"Short", "abc", 1},
                                           RowsCase{"OneBelowTheEdge", Repeat("a", 79), 1},
                                           // A row that reached the edge would take one more.
                                           RowsCase{"ToTheEdge", Repeat("a", 80), 2},
                                           RowsCase{"OnePast", Repeat("a", 81), 2},
                                           RowsCase{"ChineseToTheEdge", Repeat("应", 40), 2},
                                           RowsCase{"ChineseBelowTheEdge", Repeat("应", 39), 1},
                                           // 79 columns, then a wide character that does not fit in the last one.
                                           RowsCase{"AWideCharacterMovesWhole", Repeat("a", 79) + "应", 2},
                                           RowsCase{"ThreeRows", Repeat("应", 81), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> Apps(std::size_t count) {
  std::vector<std::string> apps;
  for (std::size_t i = 1; i <= count; ++i) apps.push_back("  com.example.app" + std::to_string(i));
  return apps;
}

TEST(FitLinesTest, KeepsAListThatFits) {
  EXPECT_EQ(FitLines(Apps(5), 5, 80), Apps(5));
  EXPECT_EQ(FitLines({}, 0, 80), std::vector<std::string>{});
}

TEST(FitLinesTest, CutsToTheRowsWithTheCountOfTheRestLast) {
  // 25 failed apps at 80x25 with ten rows for the list.
  std::vector<std::string> expected = Apps(9);
  expected.emplace_back("  … 另有 16 个");
  EXPECT_EQ(FitLines(Apps(25), 10, 80), expected);
}

TEST(FitLinesTest, OneRowHoldsOnlyTheCount) {
  EXPECT_EQ(FitLines(Apps(3), 1, 80), std::vector<std::string>{"  … 另有 3 个"});
  EXPECT_EQ(FitLines(Apps(3), 0, 80), std::vector<std::string>{});
}

TEST(FitLinesTest, CountsTheRowsALongNameWraps) {
  // The second name takes two rows: with three rows, it and the third are left out.
  const std::vector<std::string> lines{"  a", "  " + Repeat("b", 90), "  c"};
  EXPECT_EQ(FitLines(lines, 3, 80), (std::vector<std::string>{"  a", "  … 另有 2 个"}));
  EXPECT_EQ(FitLines(lines, 4, 80), lines);
}

TEST(FitLinesTest, CountsTheAppsKnownBeyondTheList) {
  std::vector<std::string> all = Apps(3);
  all.emplace_back("  … 另有 4 个");
  EXPECT_EQ(FitLines(Apps(3), 10, 80, 4), all);
  EXPECT_EQ(FitLines(Apps(3), 3, 80, 4),
            (std::vector<std::string>{"  com.example.app1", "  com.example.app2", "  … 另有 5 个"}));
}

TEST(FitLinesTest, TheCountIsIndentedAsTheList) {
  const std::vector<std::string> lines{"      a", "      b", "      c"};
  EXPECT_EQ(FitLines(lines, 2, 80), (std::vector<std::string>{"      a", "      … 另有 2 个"}));
}

}  // namespace
