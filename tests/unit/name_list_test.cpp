// The apps a phone names while it compiles, kept each once in the phone's
// order within a room of bytes: a flood fills the room, and then nothing
// more is taken, known or not.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "device/phone/name_list.h"

namespace {

using Added = NameList::Added;

struct AddCase {
  const char* name;
  std::size_t room;
  std::vector<std::pair<std::string, Added>> adds;  // each name added and what Add() said
  AppNames kept;
};

class NameListTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(NameListTest, KeepsEachNameOnceInTheOrderItCame) {
  const AddCase& c = GetParam();
  NameList list(c.room);
  for (const auto& [name, added] : c.adds) EXPECT_EQ(list.Add(name), added) << name;
  EXPECT_EQ(list.Names(), c.kept);
  for (const std::string_view name : c.kept) EXPECT_TRUE(list.Contains(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Phones, NameListTest,
    ::testing::Values(
        AddCase{"EachOnce",
                1024,
                {{"com.tencent.mm", Added::kNew},
                 {"com.eg.android.AlipayGphone", Added::kNew},
                 {"com.tencent.mm", Added::kKnown},
                 {"com.ss.android.ugc.aweme", Added::kNew},
                 {"com.eg.android.AlipayGphone", Added::kKnown}},
                {"com.tencent.mm", "com.eg.android.AlipayGphone", "com.ss.android.ugc.aweme"}},
        // A name is its every byte: one that starts another is a name of its own.
        AddCase{"NamesThatStartOthers",
                1024,
                {{"com.taobao", Added::kNew},
                 {"com.taobao.taobao", Added::kNew},
                 {"com.taobao.", Added::kNew},
                 {"com.Taobao", Added::kNew},
                 {"com.taobao", Added::kKnown}},
                {"com.taobao", "com.taobao.taobao", "com.taobao.", "com.Taobao"}},
        // A name costs twice its length.
        AddCase{"ExactlyTheRoom",
                2 * (14 + 17),
                {{"com.tencent.mm", Added::kNew}, {"com.taobao.taobao", Added::kNew}, {"a", Added::kNoRoom}},
                {"com.tencent.mm", "com.taobao.taobao"}},
        AddCase{"AShorterNameStillFits",
                2 * (17 + 14),
                {{"com.taobao.taobao", Added::kNew},
                 {"com.ss.android.ugc.aweme", Added::kNoRoom},
                 {"com.tencent.mm", Added::kNew}},
                {"com.taobao.taobao", "com.tencent.mm"}},
        // Full, it does not look: a known name is told "no room" too.
        AddCase{"FullListDoesNotLook",
                2 * 14,
                {{"com.tencent.mm", Added::kNew}, {"com.tencent.mm", Added::kNoRoom}, {"a.b", Added::kNoRoom}},
                {"com.tencent.mm"}},
        AddCase{"NoRoomAtAll", 0, {{"a", Added::kNoRoom}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

std::string AppNumber(std::size_t i) { return "com.example.app" + std::to_string(i); }

// Far more names than the first table holds: each found again, in order.
TEST(NameListTest, ThousandsOfNamesStayFoundAsTheListGrows) {
  constexpr std::size_t kApps = 5000;
  NameList list(std::size_t{1} << 20);
  for (std::size_t i = 0; i < kApps; ++i) ASSERT_EQ(list.Add(AppNumber(i)), Added::kNew) << i;
  for (std::size_t i = 0; i < kApps; ++i) EXPECT_EQ(list.Add(AppNumber(i)), Added::kKnown) << i;
  ASSERT_EQ(list.Names().size(), kApps);
  for (std::size_t i = 0; i < kApps; ++i) EXPECT_EQ(list.Names()[i], AppNumber(i));
  EXPECT_FALSE(list.Contains(AppNumber(kApps)));
  EXPECT_FALSE(list.Contains("com.example.app"));
}

TEST(NameListTest, AnEmptyListHoldsNothing) {
  const NameList list(1024);
  EXPECT_FALSE(list.Contains("com.tencent.mm"));
  EXPECT_FALSE(list.Contains(""));
  EXPECT_TRUE(list.Names().empty());
}

// The names moved out: the list is empty, its whole room free again.
TEST(NameListTest, TakenNamesLeaveTheListEmpty) {
  NameList list(2 * 14);
  ASSERT_EQ(list.Add("com.tencent.mm"), Added::kNew);
  EXPECT_EQ(list.TakeNames(), (AppNames{"com.tencent.mm"}));
  EXPECT_TRUE(list.Names().empty());
  EXPECT_FALSE(list.Contains("com.tencent.mm"));
  EXPECT_EQ(list.Add("com.taobao.app"), Added::kNew);
  EXPECT_EQ(list.Names(), (AppNames{"com.taobao.app"}));
}

}  // namespace
