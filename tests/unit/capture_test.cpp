// A command's output kept up to a limit, however its chunks fall: the first
// bytes up to the limit, and whether more came.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "device/adb/capture.h"

namespace {

struct CaptureCase {
  const char* name;
  std::vector<std::string> chunks;
  std::size_t max_bytes;
  std::string text;
  bool cut;
};

class CaptureTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureTest, KeepsTheFirstBytesAndTellsWhetherMoreCame) {
  Capture capture(GetParam().max_bytes);
  for (const std::string& chunk : GetParam().chunks) capture.Add(chunk);
  EXPECT_EQ(capture.Cut(), GetParam().cut);
  EXPECT_EQ(std::move(capture).Take(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CaptureTest,
                         ::testing::Values(CaptureCase{"Nothing", {}, 4, "", false},
                                           CaptureCase{"Under", {"ab", "c"}, 4, "abc", false},
                                           CaptureCase{"ExactlyTheLimit", {"ab", "cd"}, 4, "abcd", false},
                                           CaptureCase{"EmptyChunkOnceFull", {"abcd", ""}, 4, "abcd", false},
                                           CaptureCase{"OneByteOverInOneChunk", {"abcde"}, 4, "abcd", true},
                                           CaptureCase{"OverInTheNextChunk", {"abcd", "e"}, 4, "abcd", true},
                                           CaptureCase{"OverAcrossChunks", {"abc", "def", "gh"}, 4, "abcd", true},
                                           CaptureCase{"NoRoom", {"a"}, 0, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
