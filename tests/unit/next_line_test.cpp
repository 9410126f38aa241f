// Console input split into lines, whatever each read brings: a line in
// pieces, several lines at once, both line ends, and a last line without one.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/next_line.h"

namespace {

using Lines = std::vector<std::string>;

// Each line NextLine() gives while `reads` bring their pieces, one a call.
Lines LinesOf(const Lines& reads) {
  std::string pending;
  std::size_t read = 0;
  const auto read_more = [&](std::string& more) {
    if (read == reads.size()) return false;
    more += reads[read++];
    return true;
  };
  Lines lines;
  while (const std::optional<std::string> line = platform::NextLine(pending, read_more)) lines.push_back(*line);
  return lines;
}

struct InputCase {
  const char* name;
  Lines reads;
  Lines lines;
};

class NextLineTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(NextLineTest, GivesEachLineWithoutItsEnd) { EXPECT_EQ(LinesOf(GetParam().reads), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Typed, NextLineTest,
    ::testing::Values(InputCase{"Choice", {"2\n"}, {"2"}}, InputCase{"CrLf", {"2\r\n"}, {"2"}},
                      InputCase{"InPieces", {"192.168.", "1.5:37123", "\r", "\n"}, {"192.168.1.5:37123"}},
                      InputCase{"SeveralAtOnce", {"2\nY\n\n"}, {"2", "Y", ""}},
                      InputCase{"LinesAcrossReads", {"2\nY", "\n4\n"}, {"2", "Y", "4"}},
                      // The input ended: its last line counts without a line end.
                      InputCase{"LastLineUnended", {"1\n", "123456"}, {"1", "123456"}},
                      InputCase{"EndedAfterACarriageReturn", {"A\r"}, {"A"}},
                      InputCase{"OnlyOneCarriageReturnIsTheLineEnd", {"A\r\r\n"}, {"A\r"}},
                      InputCase{"EmptyLines", {"\n\r\n"}, {"", ""}}, InputCase{"NoInput", {}, {}},
                      InputCase{"ReadsThatBringNothing", {"", "", "3\n"}, {"3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line already there is taken without asking for more: the user is not
// kept waiting for input they have typed.
TEST(NextLineReadsTest, AsksForMoreOnlyWithoutAWholeLine) {
  std::string pending = "2\nY\n";
  std::size_t asked = 0;
  const auto read_more = [&asked](std::string&) {
    ++asked;
    return false;
  };
  EXPECT_EQ(platform::NextLine(pending, read_more), "2");
  EXPECT_EQ(platform::NextLine(pending, read_more), "Y");
  EXPECT_EQ(asked, 0U);
  EXPECT_EQ(platform::NextLine(pending, read_more), std::nullopt);
  EXPECT_EQ(asked, 1U);
}

// The Windows console is read as UTF-16.
TEST(NextLineReadsTest, WideConsoleInput) {
  std::wstring pending = L"\u7f16\u8bd1\r\n\uff11\r\n";
  const auto read_more = [](std::wstring&) { return false; };
  EXPECT_EQ(platform::NextLine(pending, read_more), L"\u7f16\u8bd1");
  EXPECT_EQ(platform::NextLine(pending, read_more), L"\uff11");
  EXPECT_EQ(platform::NextLine(pending, read_more), std::nullopt);
}

}  // namespace
