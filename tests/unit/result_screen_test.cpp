// The screen that ends a compile choice: which of the two screens, its
// lines, and the one offer it makes, from the facts of each phone's run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "device/screens/result_screen.h"
#include "device/screens/screen_fit.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t kGib = std::uint64_t{1} << 20;  // in KiB

const std::string kDone = "编译完成!!";
const std::string kTook = "用时 2 分 5 秒";
const std::string kAllApps = "已按 Speed 模式编译全部应用, " + kTook + ".";
const std::string kCutLine = "手机连接中断, 编译未完成 (";
const std::string kCutSteps[] = {
    "手机可能会在断开期间自行编译完一部分应用, 输入 R 时会跳过这些应用.",
    "请先重新插好 USB 线并保持手机屏幕解锁, 稍等几秒让电脑重新识别手机, 再输入 R.",
};
const std::string kAllPhonesCutSteps[] = {
    "连接中断的手机可能会在断开期间自行编译完一部分应用, 输入 R 时会跳过这些应用.",
    "请先重新插好连接中断的手机并保持屏幕解锁, 稍等几秒让电脑重新识别, 再输入 R.",
};
const std::string kNoDeviceHint =
    "未检测到手机, 请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
const std::string kDataCableStep =
    "请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
const std::string kNotCompiledStep =
    "有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或 \"禁止权限监控\" 等选项, 然后再试一次.";
const std::string kUnauthorizedStep = "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
const std::string kPhoneNotBack = "手机尚未重新连接, 还没有继续编译:";
const std::string kWirelessOffer = "没有数据线或电脑认不出手机? Android 11 及以上可以用无线调试: 输入 W 并按 Enter.";
const std::string kUndoOffer =
    "输入 U 并按 Enter 撤销编译, 释放空间: 全部应用 (包括以前编译过的) 都恢复为手机默认的编译方式.";
const std::string kFailsOnThePhone = "这些应用在这台手机上本身无法编译, 再试也不会成功; 手机上的其他应用不受影响.";

CompileResult Done() {
  CompileResult result;
  result.end_status = 0;
  return result;
}

// The phone reported `apps` apps done.
CompileResult DoneWith(std::size_t apps) {
  CompileResult result = Done();
  result.progress.apps = apps;
  return result;
}

CompileResult FailedApps(AppNames apps, std::size_t unlisted = 0) {
  CompileResult result = Done();
  result.failed_apps = std::move(apps);
  result.unlisted_failures = unlisted;
  return result;
}

// The link broke after the phone reported `done` of its `packages`.
CompileResult Cut(Lines packages, AppNames done) {
  CompileResult result;
  result.progress = {done.size(), packages.size()};
  result.done_apps = std::move(done);
  result.packages = std::move(packages);
  return result;
}

CompileResult NotCompiled(Lines apps) {
  CompileResult result = Done();
  result.done_apps = {"a.one", "b.two"};
  result.not_compiled = std::move(apps);
  result.filter = "speed";
  return result;
}

// adb found no phone: it exits 1 and says why.
CompileResult NoDevice() {
  CompileResult result;
  result.status.exit_code = 1;
  result.troubles = {AdbTrouble::kNoDevice};
  return result;
}

CompileResult Unauthorized() {
  CompileResult result;
  result.status.exit_code = 1;
  result.troubles = {AdbTrouble::kUnauthorized};
  return result;
}

// `count` failed apps, named a.app0, a.app1, ...
CompileResult ManyFailed(std::size_t count) {
  AppNames apps;
  for (std::size_t i = 0; i < count; ++i) apps.Add("a.app" + std::to_string(i));
  return FailedApps(std::move(apps));
}

Lines ManyFailedLines(std::size_t listed, std::size_t count) {
  Lines lines{"", "编译未成功: " + std::to_string(count) + " 个应用编译失败:"};
  for (std::size_t i = 0; i < listed; ++i) lines.push_back("  a.app" + std::to_string(i));
  lines.push_back("  … 另有 " + std::to_string(count - listed) + " 个");
  return lines;
}

CompileResult AdbMissing() {
  CompileResult result;
  result.status = {127, true, {}};
  return result;
}

// Going on found `count` apps no longer on the phone.
CompileResult NotInstalled(std::size_t count) {
  CompileResult result = Done();
  result.not_installed = count;
  return result;
}

PhoneRun Run(CompileResult result) { return {.serial = "AAA", .result = std::move(result)}; }

// The phone's free space before and after the compile, in KiB.
PhoneRun WithSpace(PhoneRun run, std::uint64_t before, std::uint64_t after) {
  run.space_before = DiskSpace{64 * kGib, before};
  run.space_after = DiskSpace{64 * kGib, after};
  return run;
}

// After a compile on one phone that went well: timing its apps again.
const std::string kStartTimes = "输入 T 并按 Enter, 测一测常用应用的启动速度 (会在手机上逐个打开几个应用).";

const DeviceRow kPixel{"AAA", "device", "Pixel_7"};
const DeviceRow kGalaxy{"BB", "device", "SM_G990"};
const DeviceRow kUnauthorized{"CCCCC", "unauthorized", ""};

struct ScreenCase {
  const char* name;
  std::vector<PhoneRun> runs;
  std::vector<DeviceRow> rows;  // all phones, a run each; empty: one phone
  bool completed;
  Lines lines;
  char letter = 0;    // of the offer; 0: none
  std::string offer;  // its line
  std::vector<DeviceRow> unusable = {};
  AdbSearch search = {};
};

class ResultScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ResultScreenTest, ShowsEachRunAndOffersOneNextStep) {
  const ScreenCase& c = GetParam();
  const ResultScreen screen =
      ResultScreenOf(OutcomeOf(c.runs, c.rows, c.unusable, {"speed", std::chrono::seconds{125}}), c.search);
  EXPECT_EQ(screen.completed, c.completed);
  EXPECT_EQ(screen.lines, c.lines);
  ASSERT_EQ(screen.offer.has_value(), c.letter != 0);
  if (!screen.offer) return;
  EXPECT_EQ(screen.offer->letter, c.letter);
  EXPECT_EQ(screen.offer->line, c.offer);
}

// Windows' classic console wraps at 80 columns: no line of the screen may
// leave a lone word or full stop on a row of its own there.
TEST_P(ResultScreenTest, EveryLineWrapsCleanlyAtEightyColumns) {
  const ScreenCase& c = GetParam();
  const ResultScreen screen =
      ResultScreenOf(OutcomeOf(c.runs, c.rows, c.unusable, {"speed", std::chrono::seconds{125}}), c.search);
  for (const std::string& line : screen.lines) EXPECT_TRUE(WrapsCleanly(line)) << line;
  if (screen.offer) EXPECT_TRUE(WrapsCleanly(screen.offer->line)) << screen.offer->line;
}

INSTANTIATE_TEST_SUITE_P(
    OnePhone, ResultScreenTest,
    ::testing::Values(
        // The payoff: the mode, the apps the phone reported, the time, the space when known;
        // then timing the apps offered.
        ScreenCase{"Succeeded", {Run(Done())}, {}, true, {"", kDone, kAllApps}, 'T', kStartTimes},
        // Timing keeps its figures by serial: a phone adb picked itself has none.
        ScreenCase{"SucceededOnAPhoneWithoutSerial", {PhoneRun{.result = Done()}}, {}, true, {"", kDone, kAllApps}},
        ScreenCase{"SucceededAppsCounted",
                   {Run(DoneWith(212))},
                   {},
                   true,
                   {"", kDone, "已按 Speed 模式编译 212 个应用, " + kTook + "."},
                   'T',
                   kStartTimes},
        ScreenCase{"SucceededTookSpace",
                   {WithSpace(Run(DoneWith(3)), 20 * kGib, 19 * kGib)},
                   {},
                   true,
                   {"", kDone, "已按 Speed 模式编译 3 个应用, " + kTook + ", 占用 1.0 GB 存储空间."},
                   'T',
                   kStartTimes},
        ScreenCase{"LeftShortOfSpace",
                   {WithSpace(Run(Done()), 10 * kGib, 3 * kGib / 2)},
                   {},
                   true,
                   {"",
                    kDone,
                    "已按 Speed 模式编译全部应用, " + kTook + ", 占用 9.1 GB 存储空间.",
                    "",
                    "手机仅剩 1.6 GB 存储空间."},
                   'U',
                   kUndoOffer},
        ScreenCase{"AppsFailed",
                   {Run(FailedApps({"a.one", "b.two"}))},
                   {},
                   false,
                   {"", "编译未成功: 2 个应用编译失败:", "  a.one", "  b.two"},
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 2 个应用."},
        // Undoing would defeat going on: the apps left win.
        ScreenCase{"AppsFailedAndShortOfSpace",
                   {WithSpace(Run(FailedApps({"a.one"})), 3 * kGib, kGib / 2)},
                   {},
                   false,
                   {"", "编译未成功: 1 个应用编译失败:", "  a.one", "本次编译占用了 2.6 GB 存储空间, 手机仅剩 536 MB."},
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 1 个应用."},
        // A list longer than the narrow console cut so the verdict stays on it with the offer.
        ScreenCase{"ManyAppsFailed",
                   {Run(ManyFailed(25))},
                   {},
                   false,
                   ManyFailedLines(19, 25),
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 25 个应用."},
        // The steps, in order, end at the offer; no line sends the user to the menu.
        ScreenCase{"CutShort",
                   {Run(Cut({"a.one", "b.two", "c.three"}, {"a.one"}))},
                   {},
                   false,
                   {"", kCutLine + "手机编译到第 1/3 个应用时中断).", kCutSteps[0], kCutSteps[1]},
                   'R',
                   "输入 R 并按 Enter, 只编译剩下的 2 个应用."},
        ScreenCase{
            "NotCompiled",
            {Run(NotCompiled({"b.two"}))},
            {},
            false,
            {"", "编译未生效: 手机报告编译成功, 但仍有 1 个应用未以 speed 模式编译:", "  b.two", kNotCompiledStep},
            'R',
            "输入 R 并按 Enter, 重新编译未生效的 1 个应用 (请先按上面的提示修改手机设置)."},
        // Plain causes: said first, with nothing compiled, then the one step; no exit status.
        ScreenCase{"NoPhoneSeen",
                   {Run(NoDevice())},
                   {},
                   false,
                   {"", "未检测到手机, 没有编译任何应用.", kDataCableStep},
                   'W',
                   kWirelessOffer},
        // The computer sees an unauthorized phone: the 允许 step, not wireless debugging.
        ScreenCase{"Unauthorized",
                   {Run(Unauthorized())},
                   {},
                   false,
                   {"", "手机尚未允许这台电脑进行 USB 调试, 没有编译任何应用.", kUnauthorizedStep}},
        // Failures past the list are not known by name: nothing to go on with.
        ScreenCase{"NothingOffered",
                   {Run(FailedApps({}, 3))},
                   {},
                   false,
                   {"", "编译未成功: 3 个应用编译失败:", "  … 另有 3 个"}},
        // Where adb was looked for is the platform's fact, handed in.
        ScreenCase{"AdbMissingBesideTheProgram",
                   {Run(AdbMissing())},
                   {},
                   false,
                   {"",
                    "当前文件夹中没有 adb.exe, 没有编译任何应用.",
                    "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe."},
                   0,
                   "",
                   {},
                   {true, false}},
        // Going on found the phone not back: only that, with adb's step; the offer stays.
        ScreenCase{"PhoneNotBackAfterGoingOn",
                   {PhoneRun{.serial = "AAA",
                             .base = {"a.one"},
                             .full = false,
                             .result = FailedApps({"a.one"}),
                             .hints = {kNoDeviceHint}}},
                   {},
                   false,
                   {"", kPhoneNotBack, kNoDeviceHint},
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 1 个应用."},
        // Compiled again, an app failed again: the phone's own, not offered again.
        ScreenCase{"FailedAgain",
                   {PhoneRun{.serial = "AAA",
                             .base = {"a.one", "b.two"},
                             .full = false,
                             .result = FailedApps({"a.one"}),
                             .failed_before = {"a.one", "b.two"}}},
                   {},
                   false,
                   {"", "编译未成功: 1 个应用再次编译失败:", "  a.one", kFailsOnThePhone}},
        // A cut going on: the apps that failed before are left out of the offer.
        ScreenCase{"CutAfterFailingBefore",
                   {PhoneRun{.serial = "AAA",
                             .base = {"a.one", "b.two"},
                             .full = false,
                             .result = Cut({"a.one", "b.two"}, {}),
                             .failed_before = {"a.one"}}},
                   {},
                   false,
                   {"", kCutLine + "手机编译到第 0/2 个应用时中断).", kCutSteps[0], kCutSteps[1]},
                   'R',
                   "输入 R 并按 Enter, 只编译剩下的 1 个应用."},
        ScreenCase{"GoingOnSkippedApps",
                   {PhoneRun{.serial = "AAA", .full = false, .result = NotInstalled(2), .names_left_out = 1}},
                   {},
                   true,
                   {"", kDone, kAllApps, "", "2 个应用已不在手机上, 未编译.", "1 个名称不是有效的应用包名, 已跳过."},
                   'T',
                   kStartTimes},
        // A lone ready phone beside one adb cannot use: named below.
        ScreenCase{
            "BesideAnUnusablePhone",
            {Run(Done())},
            {},
            true,
            {"", kDone, kAllApps, "", "以下手机无法使用, 未编译:", " -  CCCCC  未授权", "    " + kUnauthorizedStep},
            'T',
            kStartTimes,
            {kUnauthorized}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    AllPhones, ResultScreenTest,
    ::testing::Values(
        // Each row names the space its compile took; undoing is offered for one phone only.
        ScreenCase{"Succeeded",
                   {WithSpace(Run(Done()), 10 * kGib, 3 * kGib / 2), WithSpace(Run(Done()), 20 * kGib, 19 * kGib)},
                   {kPixel, kGalaxy},
                   true,
                   {"",
                    kDone,
                    "已按 Speed 模式编译 2 台手机的全部应用, " + kTook + ".",
                    "",
                    " 1. AAA  Pixel_7  编译完成, 占用 9.1 GB 存储空间",
                    "    手机仅剩 1.6 GB 存储空间.",
                    " 2. BB   SM_G990  编译完成, 占用 1.0 GB 存储空间"}},
        ScreenCase{"SucceededAppsCounted",
                   {Run(DoneWith(100)), Run(DoneWith(50))},
                   {kPixel, kGalaxy},
                   true,
                   {"",
                    kDone,
                    "已按 Speed 模式在 2 台手机上编译 150 个应用, " + kTook + ".",
                    "",
                    " 1. AAA  Pixel_7  编译完成",
                    " 2. BB   SM_G990  编译完成"}},
        // The offer counts the phones with apps left and all their apps; the steps once, below the rows.
        ScreenCase{"OneFailedOneCut",
                   {Run(FailedApps({"a.one"})), Run(Cut({"a.one", "b.two", "c.three"}, {"a.one"}))},
                   {kPixel, kGalaxy},
                   false,
                   {"",
                    " 1. AAA  Pixel_7  编译未成功: 1 个应用编译失败:",
                    "      a.one",
                    " 2. BB   SM_G990  " + kCutLine + "手机编译到第 1/3 个应用时中断).",
                    "",
                    kAllPhonesCutSteps[0],
                    kAllPhonesCutSteps[1]},
                   'R',
                   "输入 R 并按 Enter, 在 2 台手机上继续编译剩下的 3 个应用."},
        // Failed apps are offered in one phone's words.
        ScreenCase{"OneSucceededOneFailed",
                   {Run(Done()), Run(FailedApps({"a.one"}))},
                   {kPixel, kGalaxy},
                   false,
                   {"", " 1. AAA  Pixel_7  编译完成", " 2. BB   SM_G990  编译未成功: 1 个应用编译失败:", "      a.one"},
                   'R',
                   "输入 R 并按 Enter, 在 1 台手机上重新编译失败的 1 个应用."},
        // Wireless debugging is for one phone that adb could not find.
        ScreenCase{"BothGone",
                   {Run(NoDevice()), Run(NoDevice())},
                   {kPixel, kGalaxy},
                   false,
                   {"",
                    " 1. AAA  Pixel_7  未检测到手机, 没有编译任何应用.",
                    "    " + kDataCableStep,
                    " 2. BB   SM_G990  未检测到手机, 没有编译任何应用.",
                    "    " + kDataCableStep}},
        // The serials line up with the longest, the unusable phones' too.
        ScreenCase{"BesideAnUnusablePhone",
                   {Run(Done()), Run(Done())},
                   {kPixel, kGalaxy},
                   true,
                   {"",
                    kDone,
                    "已按 Speed 模式编译 2 台手机的全部应用, " + kTook + ".",
                    "",
                    " 1. AAA    Pixel_7  编译完成",
                    " 2. BB     SM_G990  编译完成",
                    "",
                    "以下手机无法使用, 未编译:",
                    " -  CCCCC  未授权",
                    "    " + kUnauthorizedStep},
                   0,
                   "",
                   {kUnauthorized}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Fitted to the smallest console ----------------------------------------

struct FitCase {
  const char* name;
  std::vector<std::size_t> failed;  // each phone's failed apps
};

class ResultScreenFitTest : public ::testing::TestWithParam<FitCase> {};

// Long lists give up rows, down to an app and "… 另有 N 个" each, until the
// verdicts fit at 80x25 with the next step; lists that fit stay whole.
TEST_P(ResultScreenFitTest, TheScreenFitsWithEachListCutOnce) {
  std::vector<PhoneRun> runs;
  std::vector<DeviceRow> rows;
  std::size_t all_apps = 0;
  for (std::size_t i = 0; i < GetParam().failed.size(); ++i) {
    runs.push_back(::Run(ManyFailed(GetParam().failed[i])));
    rows.push_back({"SERIAL" + std::to_string(i), "device", "Pixel_7"});
    all_apps += GetParam().failed[i];
  }
  if (runs.size() == 1) rows.clear();
  const ResultScreen screen =
      ResultScreenOf(OutcomeOf(runs, rows, {}, {"speed", std::chrono::seconds{125}}), AdbSearch{});
  std::size_t taken = 2;  // "按 Enter 键以继续." and the answer's row
  std::size_t listed = 0;
  std::size_t more = 0;
  for (const std::string& line : screen.lines) {
    taken += RowsOf(line, kNarrowColumns);
    if (line.find("a.app") != std::string::npos) ++listed;
    if (const auto at = line.find("… 另有 "); at != std::string::npos) more += std::stoul(line.substr(at + 10));
  }
  ASSERT_TRUE(screen.offer);
  taken += RowsOf(screen.offer->line, kNarrowColumns);
  const bool fits_at_fewest = GetParam().failed.size() * 4 + 6 <= kNarrowRows;
  if (fits_at_fewest) EXPECT_LE(taken, kNarrowRows);
  EXPECT_EQ(listed + more, all_apps);  // every app named or counted
}

INSTANTIATE_TEST_SUITE_P(Phones, ResultScreenFitTest,
                         ::testing::Values(FitCase{"OnePhoneAFewApps", {3}}, FitCase{"OnePhoneManyApps", {200}},
                                           FitCase{"TwoPhonesOneLongList", {2, 60}},
                                           FitCase{"ThreePhonesLongLists", {30, 40, 50}},
                                           // Too many phones to fit at all: each list keeps its fewest rows.
                                           FitCase{"NinePhones", {9, 9, 9, 9, 9, 9, 9, 9, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
