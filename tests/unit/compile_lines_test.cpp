// One line of a compile's output, classified: each kind of line of both
// forms, what only looks like one, and the counts of "N/M: PKG".

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/compile_lines.h"

namespace {

using Kind = CompileLine::Kind;

struct LineCase {
  const char* name;
  std::string line;  // without its line end
  Kind kind;
  std::string app;
  std::size_t number = 0;
  std::size_t total = 0;
};

class ClassifyCompileLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ClassifyCompileLineTest, ReadsTheKindAndWhatTheLineNames) {
  const LineCase& c = GetParam();
  const CompileLine read = ClassifyCompileLine(c.line);
  EXPECT_EQ(read.kind, c.kind);
  EXPECT_EQ(read.app, c.app);
  EXPECT_EQ(read.number, c.number);
  EXPECT_EQ(read.total, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, ClassifyCompileLineTest,
    ::testing::Values(
        // Android 7-13
        LineCase{"Numbered", "12/212: com.kakao.talk", Kind::kNumberedApp, "com.kakao.talk", 12, 212},
        LineCase{"Success", "Success", Kind::kSucceeded, ""},
        LineCase{"OneFailed",
                 "Failure: package com.android.chrome could not be compiled",
                 Kind::kAppsFailed,
                 "com.android.chrome"},
        LineCase{"SeveralFailed",
                 "Failure: the following packages could not be compiled: a.b, com.kakao.talk, e_f.g2",
                 Kind::kAppsFailed,
                 "a.b, com.kakao.talk, e_f.g2"},
        // Android 14 and later
        LineCase{"AppSucceeded", "[com.google.android.keep] Success", Kind::kAppSucceeded, "com.google.android.keep"},
        LineCase{"AppFailed", "[com.kakao.talk] Failure", Kind::kAppFailed, "com.kakao.talk"},
        // An app compiled alone, when going on
        LineCase{"BareFailure", "Failure", Kind::kFailed, ""},
        LineCase{"NotInstalled", "Error: Package not found: com.kakao.talk", Kind::kNotInstalled, "com.kakao.talk"},
        // Only look like them
        LineCase{"Empty", "", Kind::kOther, ""}, LineCase{"SuccessWithMore", "Success: compiled", Kind::kOther, ""},
        LineCase{"OtherFailure", "Failure: unknown option -q", Kind::kOther, ""},
        LineCase{"FailureWithoutPackage", "Failure: package  could not be compiled", Kind::kOther, ""},
        LineCase{"BrokenList", "Failure: the following packages could not be compiled: a.b,, c.d", Kind::kOther, ""},
        LineCase{"EmptyList", "Failure: the following packages could not be compiled: ", Kind::kOther, ""},
        LineCase{"VerdictAfterABlank", " [a.b] Success", Kind::kOther, ""},
        LineCase{"WordsAfterTheVerdict", "[a.b] Failure now", Kind::kOther, ""},
        LineCase{"NoName", "[] Success", Kind::kOther, ""},
        LineCase{"ShellNotFound", "/system/bin/sh: cmd: inaccessible or not found", Kind::kOther, ""},
        LineCase{"NotFoundOfNoPackage", "Error: Package not found: a b", Kind::kOther, ""},
        LineCase{"ADate", "2021/10/01: started", Kind::kOther, ""},
        LineCase{"CarriageReturnLeft", "Success\r", Kind::kOther, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The apps of a closing "Failure: ..." line, in the phone's order.
TEST(ForEachFailedAppTest, EachNameBetweenTheCommas) {
  for (const auto& [apps, names] :
       {std::pair<std::string_view, std::vector<std::string>>{"com.kakao.talk", {"com.kakao.talk"}},
        {"a.b, c.d, e.f", {"a.b", "c.d", "e.f"}}}) {
    std::vector<std::string> read;
    ForEachFailedApp(apps, [&read](std::string_view app) { read.emplace_back(app); });
    EXPECT_EQ(read, names) << apps;
  }
}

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
