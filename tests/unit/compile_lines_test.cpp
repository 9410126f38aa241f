// Every view of a compile's output side by side, read from the same real
// lines: the failed apps, how far the phone got, the apps it reported done and
// the end marker. The views read one line alike, so a line counts for every
// view it concerns or for none.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "device/phone/compile_lines.h"
#include "device/phone/compile_output.h"
#include "shown_bytes.h"

namespace {

using Apps = AppNames;

struct Views {
  Apps failed;
  HowFar how_far;
  Apps done;
  std::optional<int> end_status;

  bool operator==(const Views&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Views& views) {
  out << "failed:";
  for (const std::string_view app : views.failed) out << " " << app;
  out << "; how far: " << views.how_far.apps << "/" << views.how_far.total.value_or(0) << "; done:";
  for (const std::string_view app : views.done) out << " " << app;
  return out << "; end: " << (views.end_status ? std::to_string(*views.end_status) : "none");
}

Views Read(std::string_view output, std::size_t chunk_size) {
  CompileOutputReader reader;
  std::string shown;
  for (std::size_t at = 0; at < output.size(); at += chunk_size)
    reader.Feed(output.substr(at, chunk_size), AppendTo(shown));
  reader.Finish(AppendTo(shown));
  return {reader.TakeFailedApps(), reader.PhoneSaid(), reader.TakeDoneApps(), reader.EndStatus()};
}

struct LinesCase {
  const char* name;
  std::string output;
  Views views;
};

class CompileLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Every chunk size up to a few lines, then a few larger ones: a line end or
// the marker may be cut anywhere, also between "\r" and "\n".
std::vector<std::size_t> ChunkSizes(std::size_t output_size) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= std::min<std::size_t>(output_size + 1, 200); ++size) sizes.push_back(size);
  for (const std::size_t size : {std::size_t{4096}, std::size_t{65536}, output_size + 1}) sizes.push_back(size);
  return sizes;
}

TEST_P(CompileLinesTest, EveryViewReadsTheSameLines) {
  const LinesCase& c = GetParam();
  for (const std::size_t chunk_size : ChunkSizes(c.output.size())) {
    EXPECT_EQ(Read(c.output, chunk_size), c.views) << "chunks of " << chunk_size;
  }
}

const std::string kLongName(2000, 'x');
const std::string kOverlongName(70 * 1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Phones, CompileLinesTest,
    ::testing::Values(
        // Android 7-13: "N/M: PKG" before each app, a closing verdict.
        LinesCase{"OldAllSucceed",
                  "1/3: com.android.packageinstaller\n2/3: com.kakao.talk\n3/3: com.google.android.keep\n"
                  "Success\nkestrova-end:0\n",
                  {{}, {3, 3}, {"com.android.packageinstaller", "com.kakao.talk", "com.google.android.keep"}, 0}},
        LinesCase{"OldOneFails",
                  "1/2: com.android.settings\n2/2: com.android.chrome\n"
                  "Failure: package com.android.chrome could not be compiled\nkestrova-end:1\n",
                  {{"com.android.chrome"}, {2, 2}, {"com.android.settings", "com.android.chrome"}, 1}},
        LinesCase{"OldSeveralFail",
                  "1/3: a.b\n2/3: c.d\n3/3: e.f\n"
                  "Failure: the following packages could not be compiled: a.b, e.f, c.d\nkestrova-end:1\n",
                  {{"a.b", "e.f", "c.d"}, {3, 3}, {"a.b", "c.d", "e.f"}, 1}},
        LinesCase{"OldCrLf",
                  "1/2: com.kakao.talk\r\n2/2: com.android.keychain\r\nSuccess\r\nkestrova-end:0\r\n",
                  {{}, {2, 2}, {"com.kakao.talk", "com.android.keychain"}, 0}},
        LinesCase{"OldCutShort", "1/6: a.b\n2/6: c.d", {{}, {2, 6}, {"a.b", "c.d"}, std::nullopt}},
        // Android 14 and later: "[PKG] Success" or "[PKG] Failure" after each app.
        LinesCase{
            "NewSomeFail",
            "[com.android.packageinstaller] Success\n[com.kakao.talk] Failure\n"
            "[com.google.android.keep] Success\nkestrova-end:0\n",
            {{"com.kakao.talk"}, {3, std::nullopt}, {"com.android.packageinstaller", "com.google.android.keep"}, 0}},
        LinesCase{"NewCrLf",
                  "[a.b] Success\r\n[c.d] Failure\r\nkestrova-end:0\r\n",
                  {{"c.d"}, {2, std::nullopt}, {"a.b"}, 0}},
        LinesCase{"NewNamedTwice", "[a.b] Failure\n[a.b] Failure\n", {{"a.b"}, {2, std::nullopt}, {}, std::nullopt}},
        // The marker right after a phone line that had no line end.
        LinesCase{"MarkerAfterAnUnendedLine", "[a.b] Successkestrova-end:0\n", {{}, {1, std::nullopt}, {"a.b"}, 0}},
        LinesCase{"MarkerUnfinished", "1/1: a.b\nkestrova-end:", {{}, {1, 1}, {"a.b"}, std::nullopt}},
        LinesCase{"MarkerWithoutStatus", "kestrova-end:\n1/1: a.b\n", {{}, {1, 1}, {"a.b"}, std::nullopt}},
        // Lines that look like verdicts but are none.
        LinesCase{"OtherLines",
                  "Success: compiled\nFailure: cmd not found\n [a.b] Failure\n[a.b] Failure now\n"
                  "note: [a.b] Success\n1/3 a.b\nx/3: a.b\n1/: a.b\n-1/3: a.b\n1/3: \n"
                  "[a b] Success\n[a,b] Failure\n"
                  "Failure: the following packages could not be compiled: a.b, c d\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        // The phone counts from 1, with at most nine digits: anything else
        // is some other line, for every view.
        LinesCase{"CountFromZero", "0/5: a.b\n1/0: c.d\n", {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"CountTooLong",
                  "99999999999999999999999/3: a.b\n1/1234567890: c.d\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        // A package name holds letters, digits, "_" and "." only: a line
        // naming anything else names no app, for every view.
        LinesCase{"ColonInName",
                  "[a:b] Success\n[c:d] Failure\n1/2: e:f\nFailure: package g:h could not be compiled\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"DashInName",
                  "[a-b] Success\nFailure: the following packages could not be compiled: c.d, e-f\n",
                  {{}, {0, std::nullopt}, {}, std::nullopt}},
        LinesCase{"UnderscoreAndDigits",
                  "1/2: com.example_app.v2\n2/2: android\nSuccess\n",
                  {{}, {2, 2}, {"com.example_app.v2", "android"}, std::nullopt}},
        // Lines over the limits: one limit for every view, long enough for
        // the closing list of every app on a phone.
        LinesCase{"LongVerdict",
                  "[" + kLongName + "] Success\n[" + kLongName + "] Failure\n",
                  {{kLongName}, {2, std::nullopt}, {kLongName}, std::nullopt}},
        LinesCase{"OverlongVerdictThenAReadOne",
                  "[" + kOverlongName + "] Failure\n[a.b] Failure\nkestrova-end:1\n",
                  {{"a.b"}, {1, std::nullopt}, {}, 1}},
        LinesCase{"OverlongLineCutByTheMarker",
                  kOverlongName + "kestrova-end:0\n[a.b] Success\n",
                  {{}, {1, std::nullopt}, {"a.b"}, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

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
