// One line of a compile's output, classified: the counts of "N/M: PKG".

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/phone/compile_lines.h"

namespace {

// The two counts of "N/M: PKG": whatever their length and whatever byte
// stands among or after their digits, they read as the phone's decimal
// counts, from 1 with at most nine digits.
std::optional<std::size_t> CountOf(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9 || digits != text.size()) return std::nullopt;
  const std::size_t count = std::stoul(text);
  return count == 0 ? std::nullopt : std::optional(count);
}

void ExpectCounts(const std::string& number, const std::string& total) {
  const std::string line = number + "/" + total + ": a.b";
  const CompileLine read = ClassifyCompileLine(line);
  const std::optional<std::size_t> n = CountOf(number);
  const std::optional<std::size_t> m = CountOf(total);
  if (!n || !m) {
    EXPECT_EQ(read.kind, CompileLine::Kind::kOther) << line;
    return;
  }
  EXPECT_EQ(read.kind, CompileLine::Kind::kNumberedApp) << line;
  EXPECT_EQ(read.number, *n) << line;
  EXPECT_EQ(read.total, *m) << line;
  EXPECT_EQ(read.app, "a.b") << line;
}

TEST(CompileCountsTest, EveryLengthOfEitherCount) {
  const std::string digits = "9081726354";
  for (std::size_t n = 0; n <= 11; ++n) {
    for (std::size_t m = 0; m <= 11; ++m) {
      std::string number;
      std::string total;
      for (std::size_t i = 0; i < n; ++i) number += digits[i % digits.size()];
      for (std::size_t i = 0; i < m; ++i) total += digits[(i + 3) % digits.size()];
      ExpectCounts(number, total);
      ExpectCounts(std::string(n, '0') + "1", total);  // leading zeros
    }
  }
}

TEST(CompileCountsTest, EveryByteAtEveryPlaceOfACount) {
  for (const std::string& count : {std::string("5"), std::string("1234567"), std::string("12345678")}) {
    for (std::size_t at = 0; at < count.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string changed = count;
        changed[at] = static_cast<char>(byte);
        ExpectCounts(changed, "300");
        ExpectCounts("300", changed);
      }
    }
  }
}

}  // namespace
