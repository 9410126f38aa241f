// A screen's draft: its lines as they stand, each list cut once to the rows
// asked, and the rows it takes counted from each line's rows as the lines
// laid out take them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/screens/screen_draft.h"

namespace {

using Lines = std::vector<std::string>;

Lines Apps(std::size_t count, const std::string& name = "com.example.app") {
  Lines apps;
  for (std::size_t i = 0; i < count; ++i) apps.push_back("  " + name + std::to_string(i));
  return apps;
}

std::size_t RowsOfAll(const Lines& lines, const std::string& prefix = "", std::size_t from = 0) {
  std::size_t rows = 0;
  for (std::size_t i = from; i < lines.size(); ++i) rows += RowsOf(prefix + lines[i], kNarrowColumns);
  return rows;
}

TEST(ScreenDraftTest, LinesStandAndListsAreCutToTheRowsAsked) {
  ScreenDraft draft;
  draft.AddLine("编译未成功: 5 个应用编译失败:");
  draft.AddList(Apps(5));
  draft.AddLine("请查看上方信息.");
  EXPECT_EQ(draft.Lines(10),
            (Lines{"编译未成功: 5 个应用编译失败:",
                   "  com.example.app0",
                   "  com.example.app1",
                   "  com.example.app2",
                   "  com.example.app3",
                   "  com.example.app4",
                   "请查看上方信息."}));
  EXPECT_EQ(draft.Lines(3),
            (Lines{"编译未成功: 5 个应用编译失败:",
                   "  com.example.app0",
                   "  com.example.app1",
                   "  … 另有 3 个",
                   "请查看上方信息."}));
}

TEST(ScreenDraftTest, AppendKeepsTheOtherDraftsListsLists) {
  ScreenDraft first;
  first.AddLine("a");
  ScreenDraft second;
  second.AddList(Apps(4), 2);
  first.Append(second);
  EXPECT_EQ(first.Lines(2), (Lines{"a", "  com.example.app0", "  … 另有 5 个"}));
  first.FirstLine() += ", b";
  EXPECT_EQ(first.Lines(2).front(), "a, b");
}

struct DraftCase {
  const char* name;
  Lines before;
  Lines list;
  std::size_t more;
};

class ScreenDraftRowsTest : public ::testing::TestWithParam<DraftCase> {
 protected:
  ScreenDraft Draft() const {
    ScreenDraft draft;
    for (const std::string& line : GetParam().before) draft.AddLine(line);
    draft.AddList(GetParam().list, GetParam().more);
    draft.AddLine("below the list");
    return draft;
  }
};

// The count that fitting goes by is the count of the lines laid out, at
// every number of rows a list may keep, under a phone's row too.
TEST_P(ScreenDraftRowsTest, CountsTheRowsItsLinesTake) {
  const ScreenDraft draft = Draft();
  for (std::size_t list_rows = 0; list_rows <= 30; ++list_rows) {
    const Lines lines = draft.Lines(list_rows);
    EXPECT_EQ(draft.Rows(list_rows), RowsOfAll(lines)) << list_rows;
    EXPECT_EQ(draft.Rows(list_rows, "       ", 1), RowsOfAll(lines, "       ", 1)) << list_rows;
  }
}

const std::string kLongName(120, 'x');

INSTANTIATE_TEST_SUITE_P(Drafts, ScreenDraftRowsTest,
                         ::testing::Values(DraftCase{"ShortList", {"head"}, Apps(3), 0},
                                           DraftCase{"LongList", {"head"}, Apps(40), 0},
                                           DraftCase{"MoreBeyondIt", {"head"}, Apps(6), 9},
                                           // A name wider than the console takes two rows.
                                           DraftCase{"WideNames", {"head"}, Apps(8, kLongName), 0},
                                           DraftCase{"WideHead", {"编译未成功: " + kLongName}, Apps(12), 1},
                                           DraftCase{"OnlyMore", {"head"}, {}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
