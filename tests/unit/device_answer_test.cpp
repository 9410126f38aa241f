// The answer typed at the list of phones: a phone's number, A for all of
// them, or Enter to go back.

#include <gtest/gtest.h>

#include <cstddef>

#include "device/screens/device_answer.h"

namespace {

// The phone is an index from 0 while the typed number counts from 1, so "3" gives 2. For the other
// kinds the 0 is only a filler and is not compared.
struct AnswerCase {
  const char* line;
  DeviceAnswer::Kind kind;
  std::size_t phone;
};

class ParseDeviceAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ParseDeviceAnswerTest, WithThreePhones) {
  // Three phones throughout, so 3 is the last number accepted and 4 is already out of range.
  const DeviceAnswer answer = ParseDeviceAnswer(GetParam().line, 3);
  EXPECT_EQ(answer.kind, GetParam().kind) << "line: [" << GetParam().line << "]";
  if (answer.kind == DeviceAnswer::kPhone) EXPECT_EQ(answer.phone, GetParam().phone);
}

// Blanks around the answer are dropped, the ideographic one included, but a tab or carriage return
// makes it invalid. A number must be written plainly: "02" and "+2" are refused though their value
// is in range. The last line is 2^64 + 1, which would wrap to 1 in 64 bits and pick the first
// phone if overflow went unnoticed. The ideographic space and its "1" are separate literals
// because the hex escape would otherwise take the digit in.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseDeviceAnswerTest,
    ::testing::Values(AnswerCase{"1", DeviceAnswer::kPhone, 0}, AnswerCase{"3", DeviceAnswer::kPhone, 2},
                      AnswerCase{"  2  ", DeviceAnswer::kPhone, 1}, AnswerCase{"A", DeviceAnswer::kAll, 0},
                      AnswerCase{"a", DeviceAnswer::kAll, 0}, AnswerCase{" A ", DeviceAnswer::kAll, 0},
                      AnswerCase{"", DeviceAnswer::kBack, 0}, AnswerCase{"   ", DeviceAnswer::kBack, 0},
                      AnswerCase{"0", DeviceAnswer::kInvalid, 0}, AnswerCase{"4", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"02", DeviceAnswer::kInvalid, 0}, AnswerCase{"+2", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"1 2", DeviceAnswer::kInvalid, 0}, AnswerCase{"\t", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"2\r", DeviceAnswer::kInvalid, 0}, AnswerCase{"AA", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"all", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"\xEF\xBC\xA1", DeviceAnswer::kAll, 0},    // full-width A
                      AnswerCase{"\xEF\xBD\x81", DeviceAnswer::kAll, 0},    // full-width a
                      AnswerCase{"\xEF\xBC\x92", DeviceAnswer::kPhone, 1},  // full-width 2
                      AnswerCase{"\xE3\x80\x80"
                                 "1",
                                 DeviceAnswer::kPhone,
                                 0},                                          // after an ideographic space
                      AnswerCase{"\xEF\xBC\x95", DeviceAnswer::kInvalid, 0},  // full-width 5 of 3
                      AnswerCase{"18446744073709551617", DeviceAnswer::kInvalid, 0}));

}  // namespace
