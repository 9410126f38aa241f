// A command's output kept up to a limit, however its chunks fall: the first
// bytes up to the limit, and whether more came.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "device/adb/capture.h"

namespace {

// `max_bytes` kept of `chunks`: `text`, and whether more came.
struct CaptureCase {
  const char* name;
  std::size_t max_bytes;
  std::vector<std::string> chunks;
  bool cut;
  std::string text;
};

class CaptureTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureTest, KeepsTheFirstBytesAndTellsWhetherMoreCame) {
  Capture capture(GetParam().max_bytes);
  for (const std::string& chunk : GetParam().chunks) capture.Add(chunk);
  EXPECT_EQ(capture.Cut(), GetParam().cut);
  EXPECT_EQ(std::move(capture).Take(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Chunks, CaptureTest,
                         ::testing::Values(CaptureCase{"Nothing", 4, {}, false, ""},
                                           CaptureCase{"Under", 4, {"ab", "c"}, false, "abc"},
                                           CaptureCase{"ExactlyTheLimit", 4, {"ab", "cd"}, false, "abcd"},
                                           CaptureCase{"EmptyChunkOnceFull", 4, {"abcd", ""}, false, "abcd"},
                                           CaptureCase{"OneByteOverInOneChunk", 4, {"abcde"}, true, "abcd"},
                                           CaptureCase{"OverInTheNextChunk", 4, {"abcd", "e"}, true, "abcd"},
                                           CaptureCase{"OverAcrossChunks", 4, {"abc", "def", "gh"}, true, "abcd"},
                                           CaptureCase{"NoRoom", 0, {"a"}, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
