// What the user typed, read as Kestrova's own questions read it.

#include <gtest/gtest.h>

#include <string>

#include "device/screens/answer.h"

namespace {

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
