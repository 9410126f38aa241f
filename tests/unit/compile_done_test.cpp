// The payoff lines: one phone, all phones and an undo, with what is known
// and without it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/screens/compile_done.h"
#include "device/screens/screen_fit.h"

namespace {

using std::chrono::seconds;

// Pins the exact Chinese sentences for a finished compile or undo, so a change in wording, spacing
// or rounding fails here. The two compile lines run as parameterized suites whose bodies compare
// the whole line and also require WrapsCleanly of it; the undo line and mode names are compared
// directly. Space goes in as a count of 1024-byte units and comes out in decimal ones: 1171875 *
// 1024 = 1,200,000,000 bytes reads as 1.2 GB.
constexpr std::uint64_t kOnePointTwoGb = 1171875;  // 1.2 * 10^9 bytes

// Each table row fills done by position: filter, app count, time, then space or nullopt. The name
// becomes part of the test's name, so it must be unique in its table and hold no blanks or dashes.
struct DoneCase {
  const char* name;
  CompileDone done;
  std::string line;
};

class CompileDoneTest : public ::testing::TestWithParam<DoneCase> {};

TEST_P(CompileDoneTest, SaysWhatWasDone) {
  const std::string line = CompileDoneLine(GetParam().done);
  EXPECT_EQ(line, GetParam().line);
  EXPECT_TRUE(WrapsCleanly(line));
}

// A space of 976 is 999,424 bytes, just short of 1 MB, so that part drops out as if unknown, and a
// count of 0 turns into "all apps". In the longest case 50,399 seconds read as 13 hours 59
// minutes, without the 59 seconds.
INSTANTIATE_TEST_SUITE_P(
    OnePhone, CompileDoneTest,
    ::testing::Values(DoneCase{"SpeedWithTimeAndSpace",
                               {"speed", 212, seconds(38 * 60 + 12), kOnePointTwoGb},
                               "已按 Speed 模式编译 212 个应用, 用时 38 分 12 秒, 占用 1.2 GB 存储空间."},
                      DoneCase{"Everything",
                               {"everything", 3, seconds(5), 2048},
                               "已按 Everything 模式编译 3 个应用, 用时 0 分 5 秒, 占用 2 MB 存储空间."},
                      DoneCase{"SpaceNotKnown",
                               {"speed", 40, seconds(61), std::nullopt},
                               "已按 Speed 模式编译 40 个应用, 用时 1 分 1 秒."},
                      DoneCase{"SpaceThatShowsAsNothing",
                               {"speed", 40, seconds(61), 976},
                               "已按 Speed 模式编译 40 个应用, 用时 1 分 1 秒."},
                      DoneCase{"ThePhoneNamedNoApp",
                               {"speed", 0, seconds(61), std::nullopt},
                               "已按 Speed 模式编译全部应用, 用时 1 分 1 秒."},
                      DoneCase{"TheLongestWithinARow",
                               {"everything", 1234, seconds(13 * 3600 + 59 * 60 + 59), 10485760},
                               "已按 Everything 模式编译 1234 个应用, 用时 13 小时 59 分, 占用 10.7 GB 存储空间."},
                      DoneCase{"AFilterTheMenuHasNoNameFor",
                               {"speed-profile", 2, seconds(2), std::nullopt},
                               "已按 speed-profile 模式编译 2 个应用, 用时 0 分 2 秒."}),
    [](const auto& info) { return std::string(info.param.name); });

struct AllPhonesCase {
  const char* name;
  std::vector<std::size_t> apps;
  std::string line;
};

class AllPhonesDoneTest : public ::testing::TestWithParam<AllPhonesCase> {};

TEST_P(AllPhonesDoneTest, SaysWhatWasDoneWithTheTimeOfAll) {
  const std::string line = AllPhonesDoneLine("speed", GetParam().apps, seconds(38 * 60 + 12));
  EXPECT_EQ(line, GetParam().line);
  EXPECT_TRUE(WrapsCleanly(line));
}

// 212 + 90 + 228 gives the 530. A single 0 leaves the sum unknown, so the second line names only
// the two phones and all their apps.
INSTANTIATE_TEST_SUITE_P(
    AllPhones, AllPhonesDoneTest,
    ::testing::Values(
        AllPhonesCase{"EachCounted", {212, 90, 228}, "已按 Speed 模式在 3 台手机上编译 530 个应用, 用时 38 分 12 秒."},
        AllPhonesCase{"OneNamedNoApp", {212, 0}, "已按 Speed 模式编译 2 台手机的全部应用, 用时 38 分 12 秒."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoDoneTest, SaysTheSpaceThatCameBackWhenItIsSomething) {
  EXPECT_EQ(UndoDoneLine(kOnePointTwoGb), "手机收回了 1.2 GB 存储空间.");
  EXPECT_EQ(UndoDoneLine(2048), "手机收回了 2 MB 存储空间.");
  // Too little to show, zero and unknown all give no sentence, rather than one that says 0 MB.
  EXPECT_EQ(UndoDoneLine(976), std::nullopt);
  EXPECT_EQ(UndoDoneLine(0), std::nullopt);
  EXPECT_EQ(UndoDoneLine(std::nullopt), std::nullopt);
}

TEST(ModeNameTest, NamesTheModeAsTheMenuDoes) {
  EXPECT_EQ(ModeName("everything"), "Everything");
  EXPECT_EQ(ModeName("speed"), "Speed");
}

}  // namespace
