// What keeping a compile shows: choice 1's line, the count in the list of
// phones and the screen before a compile, from the facts of what holds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "device/screens/holds_screens.h"
#include "device/screens/screen_fit.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A phone's counts as the reader gives them; `apps` holds that many apps.
struct Counts {
  // Every count defaults to zero, so a test names just the counts it is about. Designated
  // initializers must keep this declaration order, so a new field has to go where the existing
  // lists still follow it.
  std::size_t speed = 0;
  std::size_t everything = 0;
  std::size_t app_update = 0;
  std::size_t system_update = 0;
  std::size_t low_storage = 0;
  std::size_t undo = 0;
  // Apps back at the phone's default with no recorded cause. The screens report them apart from
  // the apps lost to a named cause.
  std::size_t unnamed = 0;
  std::size_t never = 0;
  // Counts as holding whichever mode is asked for, but does not by itself show that a compile was
  // held.
  std::size_t phone_choice = 0;
};

// Builds the holds from bare totals, without a record to parse. The entries in `apps` stay
// default-constructed and just their number means something, so these holds suit screens that read
// counts, not code that looks at single apps.
PhoneHolds HoldsOf(const Counts& counts) {
  PhoneHolds holds;
  holds.record_read = true;
  // Both arrays are indexed by the enum's value, so each count lands under its mode or cause
  // whatever order the enumerators are declared in.
  holds.holding[static_cast<std::size_t>(HeldMode::kSpeed)] = counts.speed;
  holds.holding[static_cast<std::size_t>(HeldMode::kEverything)] = counts.everything;
  holds.lost[static_cast<std::size_t>(LostCause::kAppUpdate)] = counts.app_update;
  holds.lost[static_cast<std::size_t>(LostCause::kSystemUpdate)] = counts.system_update;
  holds.lost[static_cast<std::size_t>(LostCause::kLowStorage)] = counts.low_storage;
  holds.lost[static_cast<std::size_t>(LostCause::kUndo)] = counts.undo;
  holds.lost[static_cast<std::size_t>(LostCause::kUnnamed)] = counts.unnamed;
  holds.never_compiled = counts.never;
  holds.phone_choice = counts.phone_choice;
  // The sum takes in every field of Counts. A field added there must be added here too, or the
  // total number of apps falls short of the groups it is made of.
  const std::size_t apps = counts.speed + counts.everything + counts.app_update + counts.system_update +
                           counts.low_storage + counts.undo + counts.unnamed + counts.never + counts.phone_choice;
  holds.apps.resize(apps);
  return holds;
}

// The screen fits the classic console, "按 Enter 键以继续." or the answer's
// line below it.
void ExpectFits(const std::vector<std::string>& lines) {
  std::size_t rows = 1;
  // A line wider than the console takes more than one row, so the rows are summed instead of
  // counting the lines.
  for (const std::string& line : lines) rows += RowsOf(line, kNarrowColumns);
  EXPECT_LE(rows, kNarrowRows);
}

// An empty `phone` expects the sentence without a serial in front. An absent `line` expects no
// sentence at all, which differs from an empty one.
struct LineCase {
  const char* name;
  Counts counts;
  std::string phone;
  std::optional<std::string> line;
};

class HoldsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HoldsLineTest, SaysWhatIsLeftOfTheLastCompile) {
  const std::optional<std::string> line = HoldsLine(HoldsOf(GetParam().counts), GetParam().phone);
  EXPECT_EQ(line, GetParam().line);
  if (line) ExpectFits({*line});
}

// The total in the sentence is the apps holding plus those lost to a named cause: 30 + 150 + 5
// gives 185. The phone's own choices join the holding ones, 38 + 2 giving 40, and apps never
// compiled are left out. Apps without a named cause stay outside the total: with 30 holding, 4
// updated and 6 unnamed it is 34, and the 6 follow in a clause of their own.
INSTANTIATE_TEST_SUITE_P(
    Phones, HoldsLineTest,
    ::testing::Values(
        LineCase{"SomeLostToUpdates",
                 {.speed = 180, .app_update = 20, .system_update = 12},
                 "",
                 "上次编译的 212 个应用中, 180 个仍保持 Speed 编译; 32 个因应用更新或系统更新已恢复默认."},
        LineCase{"TheDoneWhenPhone",
                 {.speed = 4, .app_update = 1, .system_update = 1},
                 "",
                 "上次编译的 6 个应用中, 4 个仍保持 Speed 编译; 2 个因应用更新或系统更新已恢复默认."},
        LineCase{"AllStillHold", {.everything = 212}, "", "上次编译的 212 个应用都仍保持 Everything 编译."},
        LineCase{"AppsInstalledSinceAreNoPartOfIt",
                 {.speed = 40, .never = 3},
                 "",
                 "上次编译的 40 个应用都仍保持 Speed 编译."},
        LineCase{"ThePhonesOwnChoiceHolds",
                 {.speed = 38, .phone_choice = 2},
                 "",
                 "上次编译的 40 个应用都仍保持 Speed 编译."},
        LineCase{"BothModes",
                 {.speed = 30, .everything = 150, .low_storage = 5},
                 "",
                 "上次编译的 185 个应用中, 150 个仍保持 Everything 编译, 30 个仍保持 Speed 编译; 5 "
                 "个因存储空间不足已恢复默认."},
        LineCase{"BothModesNoneLost",
                 {.speed = 30, .everything = 150},
                 "",
                 "上次编译的 180 个应用中, 150 个仍保持 Everything 编译, 30 个仍保持 Speed 编译."},
        LineCase{"AnUndo",
                 {.speed = 2, .undo = 38},
                 "",
                 "上次编译的 40 个应用中, 2 个仍保持 Speed 编译; 38 个因撤销编译已恢复默认."},
        // Apps the record names no cause for (compiled at rest since, or left
        // by a compile cut short) are told apart from the last compile.
        LineCase{"NoCauseNamed",
                 {.speed = 30, .unnamed = 10},
                 "",
                 "上次编译的 30 个应用都仍保持 Speed 编译; 另有 10 个为手机默认的编译方式."},
        LineCase{"ACauseNamedAndOneNot",
                 {.speed = 30, .app_update = 4, .unnamed = 6},
                 "",
                 "上次编译的 34 个应用中, 30 个仍保持 Speed 编译; 4 个因应用更新已恢复默认; 另有 6 "
                 "个为手机默认的编译方式."},
        LineCase{"OneOfSeveralPhones",
                 {.speed = 180, .app_update = 32},
                 "R58M1234",
                 "手机 R58M1234: 上次编译的 212 个应用中, 180 个仍保持 Speed 编译; 32 个因应用更新已恢复默认."},
        LineCase{"NeverCompiled", {.never = 212}, "", std::nullopt},
        LineCase{"OnlyThePhonesOwnChoices", {.never = 210, .phone_choice = 2}, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows and holds are matched by position. The serial is put in front when several phones are
// listed, even if just one of them has a line to show, so the reader can tell which phone is
// meant.
TEST(HoldsLinesTest, OneForEachReadyPhoneThatHeldACompile) {
  const DeviceRow one{"FAKE0001", "device", "Pixel_7"};
  const DeviceRow two{"FAKE0002", "device", ""};
  const DeviceRow three{"FAKE0003", "device", ""};
  const PhoneHolds held = HoldsOf({.speed = 4, .app_update = 1, .system_update = 1});
  const std::string line = "上次编译的 6 个应用中, 4 个仍保持 Speed 编译; 2 个因应用更新或系统更新已恢复默认.";
  EXPECT_EQ(HoldsLines({one}, {held}), (std::vector<std::string>{line}));
  // The first phone was never compiled and the third has no known holds, so both are skipped and
  // the second keeps its own serial.
  EXPECT_EQ(HoldsLines({one, two, three}, {HoldsOf({.never = 6}), held, std::nullopt}),
            (std::vector<std::string>{"手机 FAKE0002: " + line}));
  EXPECT_TRUE(HoldsLines({one}, {std::nullopt}).empty());
  // A list of holds shorter than the list of rows gives no line for the rows without an entry.
  EXPECT_TRUE(HoldsLines({one}, {}).empty());
}

// Everything satisfies a request for Speed, but not the other way round, and the phone's own
// choices count for both. Speed therefore has 170 + 8 + 2 = 180 and Everything 8 + 2 = 10, each
// out of 170 + 8 + 32 + 2 = 212.
TEST(HoldsCountTest, CountsTheAppsHoldingTheModeChosen) {
  const PhoneHolds holds = HoldsOf({.speed = 170, .everything = 8, .app_update = 32, .phone_choice = 2});
  EXPECT_EQ(HoldsCount(holds, HeldMode::kSpeed), "180/212 已编译");
  EXPECT_EQ(HoldsCount(holds, HeldMode::kEverything), "10/212 已编译");
  EXPECT_EQ(HoldsCount(HoldsOf({.never = 40}), HeldMode::kSpeed), std::nullopt);
}

TEST(SomeAppsHoldTest, AModeHeldOrABetterOne) {
  EXPECT_TRUE(SomeAppsHold(HoldsOf({.speed = 1, .never = 3}), HeldMode::kSpeed));
  EXPECT_FALSE(SomeAppsHold(HoldsOf({.speed = 1, .never = 3}), HeldMode::kEverything));
  EXPECT_TRUE(SomeAppsHold(HoldsOf({.everything = 1, .never = 3}), HeldMode::kSpeed));
  // The phone's own choices do not count here, unlike in HoldsCount: with nothing else held, no
  // compile is left to keep.
  EXPECT_FALSE(SomeAppsHold(HoldsOf({.app_update = 4, .phone_choice = 2}), HeldMode::kSpeed));
}

// `left` is what a compile of the remainder would take on. For Speed that is 30 + 2 = 32. For
// Everything the 100 apps held at Speed are `lower` and join it, while the 2 failing apps passed
// as the last argument come off: 100 + 30 + 2 - 2 = 130.
TEST(PhoneBeforeTest, CountsWhatAModeLeaves) {
  const PhoneHolds holds =
      HoldsOf({.speed = 100, .everything = 80, .system_update = 30, .never = 2, .phone_choice = 2});
  const PhoneBefore speed = PhoneBeforeOf(holds, HeldMode::kSpeed);
  EXPECT_EQ(speed.apps, 214U);
  EXPECT_EQ(speed.holding, 182U);
  EXPECT_EQ(speed.lower, 0U);
  EXPECT_EQ(speed.left, 32U);
  const PhoneBefore everything = PhoneBeforeOf(holds, HeldMode::kEverything, 2);
  EXPECT_EQ(everything.holding, 82U);
  EXPECT_EQ(everything.lower, 100U);
  EXPECT_EQ(everything.left, 130U);
}

// The phone of the issue: four apps holding Speed, one updated, one set
// back by a system update.
PhoneBefore DoneWhenPhone() {
  // No pace is set, so screens built from this phone fall back on the rough estimate.
  return PhoneBeforeOf(HoldsOf({.speed = 4, .app_update = 1, .system_update = 1}), HeldMode::kSpeed);
}

// The expected times fit about ten seconds an app when the phone's pace is unknown: 2 apps take 20
// seconds, shown as under a minute, and 6 take 60. The wording above the choices says that the
// figures are rough.
TEST(HoldsBeforeScreenTest, OnePhoneOffersWhatWasLostAllAndTheTiming) {
  const HoldsBeforeScreen screen =
      HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {DoneWhenPhone()}, .can_time = true});
  EXPECT_EQ(screen.lines,
            (std::vector<std::string>{"这台手机上 4 个应用仍保持 Speed 编译, 2 个应用没有:",
                                      "  1 个因应用更新已恢复默认",
                                      "  1 个因系统更新已恢复默认",
                                      "",
                                      "用时为粗略估计, 实际取决于手机:",
                                      "输入 R 并按 Enter, 只编译没有保持的 2 个应用 (不到 1 分钟).",
                                      "输入 A 并按 Enter, 重新编译全部 6 个应用 (约 1 分钟).",
                                      "输入 T 并按 Enter, 先测一测常用应用的启动速度, 编译后即可对比.",
                                      "直接按 Enter 返回主菜单."}));
  // The letters follow the order of the choices on the screen. HoldsBeforeAnswer is given this
  // same screen, so what is shown and what is accepted must agree.
  EXPECT_EQ(screen.letters, (std::vector<char>{'R', 'A', 'T'}));
  ExpectFits(screen.lines);
}

// Of 214 apps, 20 + 2 hold Everything and 192 do not, and the reasons listed add up to those 192.
// The 2 failing apps are part of the 192 but not of choice R, which compiles 190. Choice A still
// counts all 214.
TEST(HoldsBeforeScreenTest, ThePhonesOwnPaceAndEveryReason) {
  PhoneBefore phone = PhoneBeforeOf(HoldsOf({.speed = 150,
                                             .everything = 20,
                                             .app_update = 12,
                                             .system_update = 20,
                                             .low_storage = 3,
                                             .undo = 1,
                                             .unnamed = 2,
                                             .never = 4,
                                             .phone_choice = 2}),
                                    HeldMode::kEverything,
                                    2);
  // A known pace replaces the rough estimate and changes the line above the choices. 190 apps at
  // 12 seconds take 38 minutes; 214 take 42.8, rounded to 43.
  phone.per_app = milliseconds(12000);
  const HoldsBeforeScreen screen = HoldsBeforeScreenOf(
      {.mode = HeldMode::kEverything, .phones = {phone}, .failing = {"com.example.broken", "com.example.crash"}});
  EXPECT_EQ(screen.lines,
            (std::vector<std::string>{"这台手机上 22 个应用仍保持 Everything 编译, 192 个应用没有:",
                                      "  12 个因应用更新已恢复默认",
                                      "  20 个因系统更新已恢复默认",
                                      "  3 个因存储空间不足已恢复默认",
                                      "  1 个因撤销编译已恢复默认",
                                      "  2 个为手机默认的编译方式",
                                      "  150 个仅为 Speed 编译, 不是 Everything",
                                      "  4 个尚未编译",
                                      "2 个应用在这台手机上两次编译失败, 不再编译:",
                                      "  com.example.broken",
                                      "  com.example.crash",
                                      "",
                                      "用时按手机上次编译的速度估算:",
                                      "输入 R 并按 Enter, 只编译没有保持的 190 个应用 (约 38 分钟).",
                                      "输入 A 并按 Enter, 重新编译全部 214 个应用 (约 43 分钟).",
                                      "直接按 Enter 返回主菜单."}));
  EXPECT_EQ(screen.letters, (std::vector<char>{'R', 'A'}));
  ExpectFits(screen.lines);
}

// With nothing left to compile, R would have no work, so it is neither shown nor accepted. A stays
// for a user who wants to compile again anyway.
TEST(HoldsBeforeScreenTest, NothingLeftOffersOnlyAllAgain) {
  const HoldsBeforeScreen screen = HoldsBeforeScreenOf(
      {.mode = HeldMode::kSpeed, .phones = {PhoneBeforeOf(HoldsOf({.speed = 212}), HeldMode::kSpeed)}});
  EXPECT_EQ(screen.lines.front(), "这台手机上的 212 个应用都仍保持 Speed 编译, 无需重新编译.");
  EXPECT_EQ(screen.letters, (std::vector<char>{'A'}));
  // Counted from the end, because the last line is the one for going back to the menu.
  EXPECT_EQ(screen.lines[screen.lines.size() - 2], "输入 A 并按 Enter, 重新编译全部 212 个应用 (约 35 分钟).");
}

// Speed asked: apps that hold Everything hold it, and are named as they hold.
TEST(HoldsBeforeScreenTest, TheModesHeldAsTheyAreHeld) {
  // The return type is deduced as a plain string, so the line is copied out before the temporary
  // screen it belongs to is destroyed.
  auto first = [](const Counts& counts) {
    return HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {PhoneBeforeOf(HoldsOf(counts), HeldMode::kSpeed)}})
        .lines.front();
  };
  EXPECT_EQ(first({.everything = 6}), "这台手机上的 6 个应用都仍保持 Everything 编译, 无需重新编译.");
  EXPECT_EQ(first({.speed = 2, .everything = 4}),
            "这台手机上的 6 个应用都仍保持 Speed 或 Everything 编译, 无需重新编译.");
  EXPECT_EQ(first({.everything = 4, .app_update = 2}), "这台手机上 4 个应用仍保持 Everything 编译, 2 个应用没有:");
}

// The phones compile side by side, so each choice takes its longest phone's time, not the sum. For
// R that is the slow phone, 10 x 30 = 300 seconds against 32 x 6 = 192. For A it is the fast one,
// 212 x 6 = 1272 seconds against 40 x 30 = 1200, or about 21 minutes. The slowest phone must be
// found separately for each choice.
TEST(HoldsBeforeScreenTest, AllPhonesAtOnceTakeTheSlowestOnesTime) {
  PhoneBefore fast = PhoneBeforeOf(HoldsOf({.speed = 180, .app_update = 32}), HeldMode::kSpeed);
  fast.per_app = milliseconds(6000);
  PhoneBefore slow = PhoneBeforeOf(HoldsOf({.speed = 30, .system_update = 10}), HeldMode::kSpeed);
  slow.per_app = milliseconds(30000);
  const HoldsBeforeScreen screen = HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {fast, slow}});
  EXPECT_EQ(screen.lines,
            (std::vector<std::string>{"2 台手机上 210 个应用仍保持 Speed 编译, 42 个应用没有:",
                                      "  32 个因应用更新已恢复默认",
                                      "  10 个因系统更新已恢复默认",
                                      "",
                                      "用时按手机上次编译的速度估算:",
                                      "输入 R 并按 Enter, 在 2 台手机上只编译没有保持的 42 个应用 (约 5 分钟).",
                                      "输入 A 并按 Enter, 在 2 台手机上重新编译全部 252 个应用 (约 21 分钟).",
                                      "直接按 Enter 返回主菜单."}));
  ExpectFits(screen.lines);
}

// Three names are shown and the other 6 of the 9 are summed up in one row, which keeps a long list
// from pushing the choices off the console.
TEST(HoldsBeforeScreenTest, ManyFailingAppsAreCutToTheirRows) {
  std::vector<std::string> failing;
  for (int i = 0; i < 9; ++i) failing.push_back("com.example.app" + std::to_string(i));
  const HoldsBeforeScreen screen =
      HoldsBeforeScreenOf({.mode = HeldMode::kSpeed,
                           .phones = {PhoneBeforeOf(HoldsOf({.speed = 30, .app_update = 12}), HeldMode::kSpeed, 9)},
                           .failing = failing});
  EXPECT_EQ(screen.lines[3], "  com.example.app0");
  EXPECT_EQ(screen.lines[6], "  … 另有 6 个");
  EXPECT_EQ(screen.lines[9], "输入 R 并按 Enter, 只编译没有保持的 3 个应用 (约 1 分钟).");
  ExpectFits(screen.lines);
}

// After a wrong answer the last line names the letters to type, taken from the choices offered: T
// is named just when timing is possible.
TEST(HoldsBeforeScreenTest, ARefusedAnswerNamesTheLetters) {
  const HoldsBeforeScreen screen =
      HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {DoneWhenPhone()}, .can_time = true, .refused = true});
  EXPECT_EQ(screen.lines.back(), "请输入 R, A 或 T; 直接按 Enter 返回主菜单.");
  const HoldsBeforeScreen two =
      HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {DoneWhenPhone()}, .refused = true});
  EXPECT_EQ(two.lines.back(), "请输入 R 或 A; 直接按 Enter 返回主菜单.");
}

// An absent letter means going back to the menu; kRefused means something was typed that is not on
// offer. They must stay distinct, or a typing mistake would leave the screen.
struct AnswerCase {
  const char* name;
  std::string line;
  std::optional<char> letter;
};

class HoldsBeforeAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HoldsBeforeAnswerTest, ReadsTheLettersOffered) {
  // Built without `can_time`, so T is not among the letters here and is refused like any other
  // wrong key.
  const HoldsBeforeScreen screen = HoldsBeforeScreenOf({.mode = HeldMode::kSpeed, .phones = {DoneWhenPhone()}});
  EXPECT_EQ(HoldsBeforeAnswer(screen, GetParam().line), GetParam().letter);
}

// Blanks around a letter are ignored, the ideographic space included, and lower case and
// full-width forms are read as the plain capital, as a Chinese input method may produce them. "RA"
// is refused whole, not read as its first letter.
INSTANTIATE_TEST_SUITE_P(Answers, HoldsBeforeAnswerTest,
                         ::testing::Values(AnswerCase{"Enter", "", std::nullopt},
                                           AnswerCase{"Blanks", "   ", std::nullopt},
                                           AnswerCase{"IdeographicSpace", "\u3000", std::nullopt},
                                           AnswerCase{"R", "R", 'R'}, AnswerCase{"LowerCase", " a ", 'A'},
                                           AnswerCase{"FullWidth", "\uFF32", 'R'},
                                           AnswerCase{"NotOffered", "T", kRefused}, AnswerCase{"Typo", "e", kRefused},
                                           AnswerCase{"TwoLetters", "RA", kRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

// Times are rounded to the nearest minute, so 29 seconds is under a minute and 30 is already one.
// 3910 seconds is 65 minutes and a bit, shown as 1 hour 5 minutes, and a full hour leaves out the
// minutes.
TEST(EstimateTextTest, InMinutes) {
  EXPECT_EQ(EstimateText(seconds(0)), "不到 1 分钟");
  EXPECT_EQ(EstimateText(seconds(29)), "不到 1 分钟");
  EXPECT_EQ(EstimateText(seconds(30)), "约 1 分钟");
  EXPECT_EQ(EstimateText(seconds(6 * 60 + 20)), "约 6 分钟");
  EXPECT_EQ(EstimateText(seconds(3600)), "约 1 小时");
  EXPECT_EQ(EstimateText(seconds(3600 + 5 * 60 + 10)), "约 1 小时 5 分钟");
}

}  // namespace
