// Sizes in one style: decimal units as the phone's settings count them,
// rounded down, at the edges where a unit changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "device/screens/size_text.h"

namespace {

// Sizes go in as KiB but are shown in units of 1000: 977 KiB are 1,000,448 bytes, hence "1 MB".
struct SizeCase {
  const char* name;
  std::uint64_t kib;
  std::string shown;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, ShowsTheSize) { EXPECT_EQ(SizeText(GetParam().kib), GetParam().shown); }

// Megabytes are shown whole and gigabytes with one decimal, both cut off, not rounded: 999,999,488
// bytes stay "999 MB" and never become "1000 MB". In the last row, multiplying the KiB by 1024 in
// 64 bits would wrap around, so the size has to be worked out another way.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTextTest,
    ::testing::Values(
        SizeCase{"Nothing", 0, "0 MB"}, SizeCase{"BelowOneMegabyte", 976, "0 MB"},  // 999,424 bytes
        SizeCase{"OneMegabyte", 977, "1 MB"},                                       // 1,000,448 bytes
        SizeCase{"JustBelowOneGigabyteNeverFourDigits", 976562, "999 MB"},          // 999,999,488 bytes
        SizeCase{"OneGigabyte", 976563, "1.0 GB"},                                  // 1,000,000,512 bytes
        SizeCase{"JustBelowOneGibibyte", 1048535, "1.0 GB"},                        // 1023.96 MiB
        SizeCase{"ExactlyOneGibibyte", 1048576, "1.0 GB"},                          // 1.07 GB
        SizeCase{"RoundedDownNotUp", 1953124, "1.9 GB"},                            // 1.99999 GB
        SizeCase{"OneAndAHalfGibibytes", 1572864, "1.6 GB"}, SizeCase{"TenGibibytes", 10485760, "10.7 GB"},
        SizeCase{"TheLargestThatFitsNoOverflow", std::numeric_limits<std::uint64_t>::max(), "18889465931478.5 GB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ties the constant to the text: by the table above the change comes between 976 and 977 KiB, so a
// different rounding must move kLeastShownKib too.
TEST(SizeTextTest, TheLeastShownSizeIsTheFirstThatIsNotNothing) {
  EXPECT_EQ(SizeText(kLeastShownKib - 1), "0 MB");
  EXPECT_EQ(SizeText(kLeastShownKib), "1 MB");
}

}  // namespace
