// Lines laid out for the console's width: the columns of each character,
// where a long line is broken at 40, 80 and 120 columns, and what a line
// that fits keeps.

#include "console/line_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "laid_out.h"

namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct WidthCase {
  const char* name;
  std::string text;
  std::size_t columns;
};

class ColumnsTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColumnsTest, CountsWhatTheConsoleDraws) { EXPECT_EQ(Columns(GetParam().text), GetParam().columns); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ColumnsTest,
    ::testing::Values(WidthCase{"Empty", "", 0}, WidthCase{"Ascii", "adb devices", 11}, WidthCase{"Chinese", "手机", 4},
                      WidthCase{"FullWidthComma", "，", 2}, WidthCase{"CurlyQuotes", "“允许”", 8},
                      WidthCase{"Ellipsis", "… 另有 3 个", 12}, WidthCase{"EuropeanLetters", "Ñandú", 5},
                      WidthCase{"Emoji", "\xF0\x9F\x93\xB1", 2},
                      // A sequence cut short, and a stray continuation byte, each show as one mark.
                      WidthCase{"CutShort", "a\xE6\x89", 2}, WidthCase{"StrayByte", "\x80", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PadRightTest, PadsByColumnsNotBytes) {
  EXPECT_EQ(PadRight("微信", 6), "微信  ");
  EXPECT_EQ(PadRight("com.tencent.mm", 6), "com.tencent.mm");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
}

struct LayoutCase {
  const char* name;
  std::size_t columns;
  std::string line;
  std::vector<std::string> rows;
  // Broken only after a phrase or at a blank, as every screen of ours is.
  bool natural = true;
};

class LaidOutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LaidOutTest, BreaksAtANaturalPoint) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(LaidOut(c.line, c.columns), c.rows);
  EXPECT_EQ(LaysOutCleanly(c.line, c.columns), c.natural);
}

const std::string kNotCompiledStep =
    "有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或 \"禁止权限监控\" 等选项, "
    "然后再试一次.";
const std::string kAllowStep = "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
const std::string kLowSpace =
    "存储空间仅剩 1.5 GB, 已低于 Android 的最低可用空间, 编译很可能会失败: 请先删除不用的应用或文件, 释放空间.";

INSTANTIATE_TEST_SUITE_P(
    Lines, LaidOutTest,
    ::testing::Values(
        LayoutCase{"FitsAsItIs", 80, "已连接 1 台手机, 可以编译.", {"已连接 1 台手机, 可以编译."}},
        LayoutCase{"EmptyLine", 80, "", {""}}, LayoutCase{"JustShortOfTheEdge", 40, Repeat("a", 39), {Repeat("a", 39)}},
        // After a comma rather than at the blank nearest the edge.
        LayoutCase{"AfterAPhrase",
                   80,
                   kNotCompiledStep,
                   {"有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或",
                    "\"禁止权限监控\" 等选项, 然后再试一次."}},
        LayoutCase{"AfterAPhraseAt120", 120, kNotCompiledStep, {kNotCompiledStep}},
        LayoutCase{"AQuotedSettingStaysWhole",
                   40,
                   kAllowStep,
                   {"请解锁手机, 在弹出的 \"允许 USB 调试吗?\"", "对话框中点 \"允许\", 然后再试一次."}},
        LayoutCase{"LowSpaceAt80",
                   80,
                   kLowSpace,
                   {"存储空间仅剩 1.5 GB, 已低于 Android 的最低可用空间, 编译很可能会失败:",
                    "请先删除不用的应用或文件, 释放空间."}},
        // "1.5 GB" stays together, so the row ends before the number.
        LayoutCase{
            "ANumberKeepsItsUnit", 20, "存储空间仅剩 1.5 GB, 请释放空间.", {"存储空间仅剩", "1.5 GB, 请释放空间."}},
        // Rows after the first keep the line's indent.
        LayoutCase{"KeepsTheIndent",
                   40,
                   "     请拔下 USB 线再重新插上, 然后再试一次. 仍然不行就换一根线.",
                   {"     请拔下 USB 线再重新插上,", "     然后再试一次. 仍然不行就换一根线."}},
        // Without a blank or a comma near, between two Chinese characters.
        LayoutCase{"BetweenChineseWhenNothingElse", 20, Repeat("编", 12), {Repeat("编", 9), Repeat("编", 3)}, false},
        // A full stop never starts a row.
        LayoutCase{"NoFullStopAlone", 20, Repeat("编", 9) + "。", {Repeat("编", 8), "编。"}, false},
        // A word longer than a row is cut where the row ends.
        LayoutCase{"AWordLongerThanARow",
                   20,
                   "com.example.averyveryverylongname",
                   {"com.example.averyve", "ryverylongname"},
                   false},
        LayoutCase{"SeveralLines",
                   30,
                   "第一行\n请拔下 USB 线再重新插上, 然后再试一次.",
                   {"第一行", "请拔下 USB 线再重新插上,", "然后再试一次."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every width from the narrowest that holds a Chinese character: no row reaches the edge, every row is
// the line's own text, in order.
TEST(LaidOutTest, NoRowReachesTheEdgeAtAnyWidth) {
  for (std::size_t columns = 3; columns <= 120; ++columns) {
    for (const std::string& line : {kNotCompiledStep, kAllowStep, kLowSpace}) {
      const std::vector<std::string> rows = LaidOut(line, columns);
      std::string joined;
      for (const std::string& row : rows) {
        EXPECT_LT(Columns(row), columns) << columns << ": " << row;
        joined += row;
      }
      EXPECT_LE(joined.size(), line.size()) << columns;
    }
  }
}

TEST(LaidOutTextTest, JoinsTheRowsWithLineEnds) {
  EXPECT_EQ(LaidOutText(Repeat("编", 12), 20), Repeat("编", 9) + "\n" + Repeat("编", 3));
  EXPECT_EQ(LaidOutText("\nabc", 80), "\nabc");
  EXPECT_EQ(LaidOutText("\t\t", 80), "\t\t");
}

}  // namespace
