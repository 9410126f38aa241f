// What the timing of app starts shows: the figures side by side, a verdict
// no larger than they are, and screens that fit a classic 80x25 console.

#include "device/screens/start_time_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laid_out.h"

namespace {

// Feeds hand-made run times to the functions that build the start-time screens and compares the
// lines that come back with the text a user reads. Times makes the figures of one app; the screen
// functions turn them into medians, percentages, padded columns and a closing verdict, so a
// changed word, blank or rounding fails here. The last test builds screens from long names and
// large figures and passes them to ExpectFits, which leaves one row for the prompt below: a screen
// may take 24 rows at most.
void ExpectFits(const std::vector<std::string>& screen) {
  EXPECT_LE(RowsTaken(screen) + 1, 25U);  // and "按 Enter 键以继续." below
  EXPECT_TRUE(LaysOutCleanly(screen));
}

// Takes the runs by value, so a braced list written at the call is moved into the result. They
// keep the order given; several tests pass them unsorted, which the median has to cope with.
AppStartTimes Times(const std::string& app, std::vector<int> millis) { return {app, std::move(millis)}; }

// The percentage sets the change of the median against the earlier median: (812 - 604) / 812 is
// 25.6 %, shown as 26, and (1400 - 1200) / 1200 is 16.7 %, shown as 17. The third app's median
// falls by 100 ms, but its earlier runs lie 300 ms apart, so no change is claimed for it.
TEST(ComparedStartTimesTest, BeforeAndAfterWithTheChangeOfEach) {
  const std::vector<AppStartTimes> before = {Times("com.tencent.mm", {800, 812, 830}),
                                             Times("com.taobao.taobao", {1200, 1210, 1190}),
                                             Times("tv.danmaku.bili", {700, 800, 1000})};
  const std::vector<AppStartTimes> after = {Times("com.tencent.mm", {600, 604, 610}),
                                            Times("com.taobao.taobao", {1400, 1420, 1390}),
                                            Times("tv.danmaku.bili", {690, 700, 720})};
  // With no untimed apps passed, the heading that would introduce them is left out too.
  const auto screen = ComparedStartTimes(before, after, {}, StartMoment::kAfterCompile, false);
  EXPECT_EQ(screen,
            (std::vector<std::string>{
                "各应用的冷启动时间 (编译前 → 编译后):",
                "  微信 (com.tencent.mm)        812 ms →  604 ms  快 26%",
                "  淘宝 (com.taobao.taobao)    1200 ms → 1400 ms  慢 17%",
                "  哔哩哔哩 (tv.danmaku.bili)   800 ms →  700 ms  变化不明显",
                "",
                "编译后 1 个应用启动变快 (中位数快 26%), 1 个变化不明显, 1 个变慢.",
            }));
}

// The medians, 812 and 815 ms, are 3 ms apart while the runs themselves spread over 30 and 20 ms,
// so the verdict gives no percentage.
TEST(ComparedStartTimesTest, NoGainClaimedWhereNoneShows) {
  const auto screen = ComparedStartTimes({Times("com.tencent.mm", {800, 812, 830})},
                                         {Times("com.tencent.mm", {805, 815, 825})},
                                         {},
                                         StartMoment::kAfterCompile,
                                         false);
  EXPECT_EQ(screen.back(), "编译后没有应用启动明显变快.");
}

// An app with earlier runs but no later ones makes no pair. The verdict then has to say that
// nothing can be compared, which is different from saying that nothing got faster.
TEST(ComparedStartTimesTest, NothingTimedBothTimesIsNoVerdict) {
  const auto screen = ComparedStartTimes({Times("com.tencent.mm", {800, 812, 830})},
                                         {},
                                         {{"com.tencent.mm", NotTimed::kFailed}},
                                         StartMoment::kAfterCompile,
                                         false);
  EXPECT_EQ(screen.back(), "没有应用两次都测到, 无法对比.");
}

// The moment is the same as in the first test; the true at the end alone changes the wording.
// Figures first taken after a compile cannot be called "before" it, so heading and verdict speak
// of the first timing instead.
TEST(ComparedStartTimesTest, FirstTakenAfterACompileIsNoBefore) {
  const auto screen = ComparedStartTimes({Times("com.tencent.mm", {800, 812, 830})},
                                         {Times("com.tencent.mm", {600, 604, 610})},
                                         {},
                                         StartMoment::kAfterCompile,
                                         true);
  EXPECT_EQ(screen.front(), "各应用的冷启动时间 (第一次测速 → 本次):");
  EXPECT_EQ(screen.back(), "与第一次相比, 1 个应用启动变快 (中位数快 26%).");
}

TEST(ComparedStartTimesTest, AppsThatDidNotStartNamedAndLeftOut) {
  // One app has both figures and is compared; one has earlier figures only and is listed with its
  // reason; one has later figures only and shows its median, 410 ms, without a change. The verdict
  // counts just the first.
  const auto screen =
      ComparedStartTimes({Times("com.tencent.mm", {800, 812, 830}), Times("com.example.gone", {500, 500, 500})},
                         {Times("com.tencent.mm", {600, 604, 610}), Times("com.example.new", {400, 410, 420})},
                         {{"com.example.gone", NotTimed::kTimedOut}},
                         StartMoment::kChecking,
                         false);
  EXPECT_EQ(screen,
            (std::vector<std::string>{
                "各应用的冷启动时间 (第一次测速 → 本次):",
                "  微信 (com.tencent.mm)   812 ms →  604 ms  快 26%",
                "  com.example.new        冷启动 410 ms",
                "以下应用未测速:",
                "  com.example.gone  手机很久都没能打开它",
                "",
                "与第一次相比, 1 个应用启动变快 (中位数快 26%).",
            }));
}

TEST(FirstStartTimesTest, EachMedianAndTheNextStep) {
  // The runs 830, 812, 790 are out of order, and their median is 812. An app with a single run
  // shows that run, 640 ms.
  const auto screen = FirstStartTimes({Times("com.tencent.mm", {830, 812, 790}), Times("com.sina.weibo", {640})},
                                      {{"com.example.widget", NotTimed::kNoActivity}},
                                      StartMoment::kChecking);
  EXPECT_EQ(screen,
            (std::vector<std::string>{
                "各应用的冷启动时间 (3 次的中位数):",
                "  微信 (com.tencent.mm)  冷启动 812 ms",
                "  微博 (com.sina.weibo)  冷启动 640 ms",
                "以下应用未测速:",
                "  com.example.widget  没有可以打开的界面",
                "",
                "结果已记下; 编译完成后输入 T, 即可对比编译前后的启动速度.",
            }));
}

// The reasons stand in one column, whatever the names' lengths; a name in
// Chinese takes two columns a character.
TEST(StartTimeScreensTest, TheUntimedAppsReasonsLineUp) {
  // The longest name takes 16 columns and two blanks follow it, so com.a (5 columns) is padded
  // with 13 blanks and 微信 (4 columns, though 6 bytes) with 14.
  EXPECT_EQ(NothingToTime({{"com.a", NotTimed::kTimedOut},
                           {"com.example.long", NotTimed::kFailed},
                           {"微信", NotTimed::kNoActivity}}),
            (std::vector<std::string>{
                "手机上没有可以测速的应用 (需要是自己安装, 且有桌面图标的应用).",
                "以下应用未测速:",
                "  com.a             手机很久都没能打开它",
                "  com.example.long  手机无法打开它",
                "  微信              没有可以打开的界面",
            }));
}

TEST(StartTimeScreensTest, TheQuestionNamesEverydayAppsAsUsersKnowThem) {
  const auto screen = StartTimesQuestion({"com.tencent.mm", "org.example.reader"}, {});
  // Compares the heading and the app list alone, so the wording of the question below them can
  // change without touching this test.
  EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + 3),
            (std::vector<std::string>{
                "将在手机上测试以下 2 个应用的启动速度:", "  微信 (com.tencent.mm)", "  org.example.reader"}));
}

TEST(StartTimeScreensTest, TheTitleNamesAppAndRun) {
  EXPECT_EQ(TimingTitle(2, 5, "com.tencent.mm", 3), "测速中 2/5 com.tencent.mm 第 3 次");
}

// Five apps with long names, each measured, and the most apps that can be
// left out while they are chosen.
TEST(StartTimeScreensTest, EveryScreenFitsAClassicConsole) {
  std::vector<AppStartTimes> figures;
  std::vector<std::string> apps;
  std::vector<AppNotTimed> not_timed;
  for (int i = 0; i < 5; ++i) {
    apps.push_back("com.example.averyveryverylongpackagename" + std::to_string(i));
    // Five-digit medians (12500 ms) make the figure columns wider than the usual three or four
    // digits do.
    figures.push_back(Times(apps.back(), {12000, 12500, 13000}));
  }
  for (int i = 0; i < 7; ++i)
    not_timed.push_back({"com.example.anotherlongname" + std::to_string(i), NotTimed::kUnusableName});
  // The braced list needs one type throughout, so each of these functions must return its screen
  // as the same kind of list.
  for (const auto& screen : {StartTimesQuestion(apps, not_timed),
                             NothingToTime(not_timed),
                             UnlockFirst(),
                             PhoneNotAnswering(),
                             FirstStartTimes(figures, not_timed, StartMoment::kAfterCompile),
                             ComparedStartTimes(figures, figures, not_timed, StartMoment::kAfterCompile, false),
                             TimingCutShort(3, 5, figures, true)}) {
    ExpectFits(screen);
  }
  // The offer is checked for its layout but not for its height.
  EXPECT_TRUE(LaysOutCleanly(kStartTimesOffer));
}

}  // namespace
