// How far a compile has got, read from real lines of both forms, cut
// anywhere, and the package count asked before it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/phone/compile_output.h"
#include "device/phone/package_list.h"
#include "shown_bytes.h"

namespace {

// One compile output and the progress expected from it. The package count is what was asked before
// the compile, nullopt when unknown. It serves as the total until a line such as "1/212:
// com.android.settings" brings the phone's own, so OldForm starts from 999 and ends with 212.
struct ProgressCase {
  const char* name;
  std::optional<std::size_t> package_count;
  std::string output;
  std::size_t reported;
  std::optional<std::size_t> total;
};

// Plays the output to a fresh reader in pieces of chunk_size bytes, which must be above 0 or the
// loop would not advance. The text the reader passes on is collected in a local string and
// dropped, as only the counts matter here.
CompileOutputReader Read(std::optional<std::size_t> package_count, std::string_view output, std::size_t chunk_size) {
  CompileOutputReader progress(package_count);
  std::string shown;
  for (std::size_t at = 0; at < output.size(); at += chunk_size)
    progress.Feed(output.substr(at, chunk_size), AppendTo(shown));
  // A last line without a line end is complete only now: in LastLineWithoutEnd the second app,
  // "[c.d] Failure", is counted because of this call.
  progress.Finish(AppendTo(shown));
  return progress;
}

class CompileProgressTest : public ::testing::TestWithParam<ProgressCase> {};

// Cut into chunks of every size up to the whole: a line end may fall
// anywhere, also between "\r" and "\n".
TEST_P(CompileProgressTest, CountsTheAppsHoweverTheOutputIsCut) {
  const ProgressCase& c = GetParam();
  // The + 1 gives an empty output one round too; with size() alone the NothingYet rows would check
  // nothing.
  for (std::size_t chunk_size = 1; chunk_size <= c.output.size() + 1; ++chunk_size) {
    const CompileOutputReader progress = Read(c.package_count, c.output, chunk_size);
    EXPECT_EQ(progress.Reported(), c.reported) << "chunks of " << chunk_size;
    EXPECT_EQ(progress.Total(), c.total) << "chunks of " << chunk_size;
  }
}

// Numbered lines set the count and verdict lines add to it: "5/9" then "3/9" gives 3, while one
// verdict followed by "7/9" gives 7 of 9, not 8 of 50. Counts past the total are reported as they
// are, 214 of 212, so a caller that draws a share must expect more than the whole. A lone "\r"
// ends no line, which leaves two verdicts joined by it uncounted.
INSTANTIATE_TEST_SUITE_P(
    Phones, CompileProgressTest,
    ::testing::Values(
        ProgressCase{"NothingYet", std::nullopt, "", 0, std::nullopt},
        ProgressCase{"NothingYetCountKnown", 212, "", 0, 212},
        // Android 7-13: the phone's own numbers, whatever was counted before
        ProgressCase{"OldForm", 999, "1/212: com.android.settings\n2/212: com.android.phone\n", 2, 212},
        ProgressCase{"OldFormToTheEnd", std::nullopt, "1/2: a.b\n2/2: c.d\nSuccess\n", 2, 2},
        ProgressCase{"OldFormFailureLine",
                     std::nullopt,
                     "1/2: a.b\n2/2: c.d\nFailure: package c.d could not be compiled\n",
                     2,
                     2},
        ProgressCase{"OldFormPastTheTotal", std::nullopt, "214/212: a.b\n", 214, 212},
        ProgressCase{"OldFormLastLineWins", std::nullopt, "5/9: a.b\n3/9: c.d\n", 3, 9},
        // Android 14 and later: the verdicts, of the package count
        ProgressCase{"NewForm", 212, "[com.android.settings] Success\n[com.android.phone] Failure\n", 2, 212},
        ProgressCase{
            "NewFormUnknownTotal", std::nullopt, "[a.b] Success\n[c.d] Success\n[e.f] Failure\n", 3, std::nullopt},
        ProgressCase{"NewFormPastTheTotal", 1, "[a.b] Success\n[c.d] Success\n", 2, 1},
        ProgressCase{"NewFormThenOldForm", 50, "[a.b] Success\n7/9: c.d\n", 7, 9},
        // line ends
        ProgressCase{"CrLf", 3, "[a.b] Success\r\n[c.d] Failure\r\n", 2, 3},
        ProgressCase{"OldFormCrLf", std::nullopt, "1/3: a.b\r\n2/3: c.d\r\n", 2, 3},
        ProgressCase{"LastLineWithoutEnd", 3, "[a.b] Success\n[c.d] Failure", 2, 3},
        ProgressCase{"OldFormLastLineWithoutEnd", std::nullopt, "1/3: a.b\n2/3: c.d", 2, 3},
        // not progress
        ProgressCase{"CutLineStartsAnew", 3, "[a.b] Succ\n[c.d] Success\n", 1, 3},
        ProgressCase{"Indented", 3, " [a.b] Success\n 1/3: c.d\n", 0, 3},
        ProgressCase{"TrailingWords", 3, "[a.b] Success now\n1/3: c.d e\n", 0, 3},
        ProgressCase{"NoPackage", std::nullopt, "1/3: \n2/3:\n[] Success\n", 0, std::nullopt},
        ProgressCase{"NotNumbers", std::nullopt, "a/3: c.d\n1/b: c.d\n/3: c.d\n1/: c.d\n-1/3: c.d\n", 0, std::nullopt},
        ProgressCase{"TooManyDigits", std::nullopt, "1/1234567890: a.b\n1234567890/3: a.b\n", 0, std::nullopt},
        ProgressCase{"LowerCase", 3, "[a.b] success\n[c.d] failure\n", 0, 3},
        ProgressCase{"LoneCarriageReturn", 3, "[a.b] Success\r[c.d] Success\n", 0, 3},
        ProgressCase{"SuccessAlone", std::nullopt, "Success\n", 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompileProgressTest, SkipsALineTooLongToBeProgress) {
  // The brackets and the verdict push a name of kMaxLine bytes over the limit. The second line is
  // too long by its zeros, and reading just its beginning would replace the total of 5. Only the
  // short third line may count.
  const std::string long_name(CompileOutputReader::kMaxLine, 'a');
  const std::string output =
      "[" + long_name + "] Success\n1/2" + std::string(CompileOutputReader::kMaxLine, '0') + ": a.b\n[a.b] Success\n";
  const CompileOutputReader progress = Read(5, output, 4096);
  EXPECT_EQ(progress.Reported(), 1U);
  EXPECT_EQ(progress.Total(), std::optional<std::size_t>(5));
}

TEST(CompileProgressTest, KeepsCountingThroughMegabytesOfOtherOutput) {
  const std::string noise(std::size_t{1} << 20, 'x');
  std::string output;
  // Each noise line is 1 MiB and spans many chunks of 65536 bytes, so passing it over has to carry
  // on from one Feed to the next and stop exactly at its line end. The same app eight times counts
  // as 8: verdicts are counted, not distinct names.
  for (int i = 0; i < 8; ++i) output += noise + "\n[a.b] Success\n";
  const CompileOutputReader progress = Read(std::nullopt, output, 65536);
  EXPECT_EQ(progress.Reported(), 8U);
}

struct ListingCase {
  const char* name;
  std::string listing;
  // A listing without a single package line gives nullopt rather than 0, so that a failed query is
  // not taken for a phone without apps.
  std::optional<std::size_t> count;
};

class CountPackagesTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(CountPackagesTest, CountsThePackageLines) {
  EXPECT_EQ(CountPackages(ListPackageNames(GetParam().listing)), GetParam().count);
}

// In OtherLinesPassedOver only "package:a.b" counts: the warning, the empty line, the indented
// line and the one without a name are skipped, which leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Listings, CountPackagesTest,
    ::testing::Values(
        ListingCase{"Three", "package:com.android.settings\npackage:com.android.phone\npackage:com.example.notes\n", 3},
        ListingCase{"CrLf", "package:a.b\r\npackage:c.d\r\n", 2},
        ListingCase{"LastLineWithoutEnd", "package:a.b\npackage:c.d", 2},
        ListingCase{"OtherLinesPassedOver", "WARNING: linker: something\npackage:a.b\n\n package:c.d\npackage:\n", 1},
        ListingCase{"Nothing", "", std::nullopt},
        ListingCase{"NoService", "cmd: Can't find service: package\n", std::nullopt},
        ListingCase{"NameWithBlank", "package:a b\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
