// The phone's verdicts as they stream past: real lines of both forms, cut
// anywhere, and what must never be taken for a verdict.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile_scanner.h"

namespace {

using Apps = std::vector<std::string>;

struct OutputCase {
  const char* name;
  std::string output;
  Apps failed;
};

Apps Scan(std::string_view output, std::size_t chunk_size) {
  CompileScanner scanner;
  for (std::size_t at = 0; at < output.size(); at += chunk_size) scanner.Feed(output.substr(at, chunk_size));
  scanner.Finish();
  return scanner.FailedApps();
}

class CompileScannerTest : public ::testing::TestWithParam<OutputCase> {};

// Cut into chunks of every size up to a few lines: a line end may fall
// anywhere, also between "\r" and "\n".
TEST_P(CompileScannerTest, FindsTheFailedAppsHoweverTheOutputIsCut) {
  const OutputCase& c = GetParam();
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    EXPECT_EQ(Scan(c.output, chunk_size), c.failed) << "chunks of " << chunk_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CompileScannerTest,
    ::testing::Values(
        // Android 7-13
        OutputCase{"OldAllSucceed", "1/3: com.android.settings\n2/3: com.android.phone\n3/3: com.example.notes\nSuccess\n", {}},
        OutputCase{"OldOneFails",
                   "1/2: com.android.settings\n2/2: com.android.chrome\n"
                   "Failure: package com.android.chrome could not be compiled\n",
                   {"com.android.chrome"}},
        OutputCase{"OldSeveralFail",
                   "1/3: a.b\n2/3: c.d\n3/3: e.f\nFailure: the following packages could not be compiled: a.b, e.f, c.d\n",
                   {"a.b", "e.f", "c.d"}},
        OutputCase{"OldOneInTheList", "Failure: the following packages could not be compiled: com.x\n", {"com.x"}},
        // Android 14 and later
        OutputCase{"NewAllSucceed", "[com.android.settings] Success\n[com.example.notes] Success\n", {}},
        OutputCase{"NewSomeFail",
                   "[com.android.settings] Success\n[com.android.chrome] Failure\n[com.example.notes] Success\n"
                   "[com.google.maps] Failure\n",
                   {"com.android.chrome", "com.google.maps"}},
        OutputCase{"NewAllFail", "[a.b] Failure\n[c.d] Failure\n", {"a.b", "c.d"}},
        // line ends
        OutputCase{"CrLf", "[a.b] Failure\r\nFailure: package c.d could not be compiled\r\n", {"a.b", "c.d"}},
        OutputCase{"LastLineWithoutEnd", "[a.b] Success\n[c.d] Failure", {"c.d"}},
        OutputCase{"LastListWithoutEnd", "Failure: the following packages could not be compiled: a.b, c.d", {"a.b", "c.d"}},
        // each app once, in the phone's order
        OutputCase{"NamedTwice", "[a.b] Failure\n[c.d] Failure\n[a.b] Failure\n", {"a.b", "c.d"}},
        OutputCase{"NamedInBothForms",
                   "[a.b] Failure\nFailure: the following packages could not be compiled: c.d, a.b\n",
                   {"a.b", "c.d"}},
        // not verdicts
        OutputCase{"ProgressNamesNoFailure", "1/1: com.failure.app\nSuccess\n", {}},
        OutputCase{"OtherFailure", "Failure: unknown option -q\nError: something\n", {}},
        OutputCase{"Indented", " [a.b] Failure\n\t[c.d] Failure\n", {}},
        OutputCase{"TrailingBlank", "[a.b] Failure \nFailure: package c.d could not be compiled \n", {}},
        OutputCase{"EmptyName", "[] Failure\nFailure: package  could not be compiled\n", {}},
        OutputCase{"NameWithBlank", "[a b] Failure\nFailure: package a b could not be compiled\n", {}},
        OutputCase{"BrokenList", "Failure: the following packages could not be compiled: a.b,, c.d\n", {}},
        OutputCase{"LowerCase", "[a.b] failure\n", {}},
        OutputCase{"LoneCarriageReturn", "[a.b] Failure\r[c.d] Failure\n", {}},
        OutputCase{"NulInName", std::string("[a\0b] Failure\n[c.d] Failure\n", 28), {std::string("a\0b", 3), "c.d"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompileScannerLimitsTest, OverlongLineIsSkippedAndTheNextOneRead) {
  CompileScanner scanner;
  scanner.Feed("[" + std::string(CompileScanner::kMaxLine, 'x') + "] Failure\n[a.b] Failure\n");
  scanner.Finish();
  EXPECT_EQ(scanner.FailedApps(), Apps{"a.b"});
}

TEST(CompileScannerLimitsTest, LineOfExactlyTheLimitIsRead) {
  const std::string app(CompileScanner::kMaxLine - std::string_view("[] Failure").size(), 'x');
  CompileScanner scanner;
  scanner.Feed("[" + app + "] Failure\n");
  EXPECT_EQ(scanner.FailedApps(), Apps{app});
}

// A flood of distinct failures fills the list, then is only counted.
TEST(CompileScannerLimitsTest, FloodOfFailuresIsCountedNotKept) {
  CompileScanner scanner;
  const std::size_t apps = 200'000;
  for (std::size_t i = 0; i < apps; ++i) scanner.Feed("[com.flood.app" + std::to_string(i) + "] Failure\n");
  scanner.Finish();
  std::size_t kept = 0;
  for (const std::string& app : scanner.FailedApps()) kept += app.size();
  EXPECT_LE(2 * kept, CompileScanner::kMaxListedBytes);
  EXPECT_EQ(scanner.FailedApps().size() + scanner.UnlistedFailures(), apps);
  EXPECT_EQ(scanner.FailedApps().front(), "com.flood.app0");
}

}  // namespace
