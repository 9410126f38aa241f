// The screen that ends a compile choice: which of the two screens, its
// lines, and the one offer it makes, from the facts of each phone's run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "device/screens/result_screen.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t kGib = std::uint64_t{1} << 20;  // in KiB

const std::string kDone = "编译完成!!";
const std::string kCutLine = "设备连接中断, 编译未完成 (";
const std::string kMayStill = "手机可能仍在自行编译 (连接中断不会让手机停下).";
const std::string kNextStep =
    "请检查 USB 线是否插好, 保持手机屏幕解锁, 关闭电脑上的手机助手类程序, 然后重新选择主菜单 2 或 3.";
const std::string kNoDeviceHint =
    "未检测到手机, 请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
const std::string kNotCompiledStep =
    "有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或 \"禁止权限监控\" 等选项, 然后再试一次.";
const std::string kUnauthorizedStep = "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
const std::string kPhoneNotBack = "手机尚未重新连接, 暂时无法继续编译:";
const std::string kWirelessOffer = "没有数据线或电脑认不出手机? Android 11 及以上可以用无线调试: 输入 W 并按 Enter.";
const std::string kUndoOffer = "输入 U 并按 Enter 撤销本次编译, 释放空间.";

CompileResult Done() {
  CompileResult result;
  result.end_status = 0;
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
  const ResultScreen screen = ResultScreenOf(c.runs, c.rows, c.unusable, c.search);
  EXPECT_EQ(screen.completed, c.completed);
  EXPECT_EQ(screen.lines, c.lines);
  ASSERT_EQ(screen.offer.has_value(), c.letter != 0);
  if (!screen.offer) return;
  EXPECT_EQ(screen.offer->letter, c.letter);
  EXPECT_EQ(screen.offer->line, c.offer);
}

INSTANTIATE_TEST_SUITE_P(
    OnePhone, ResultScreenTest,
    ::testing::Values(
        ScreenCase{"Succeeded", {Run(Done())}, {}, true, {"", kDone}, 'T', kStartTimes},
        // Timing keeps its figures by serial: a phone adb picked itself has none.
        ScreenCase{"SucceededOnAPhoneWithoutSerial", {PhoneRun{.result = Done()}}, {}, true, {"", kDone}},
        // One phone's screen names the space only when it left the phone short.
        ScreenCase{"SucceededTookSpace",
                   {WithSpace(Run(Done()), 20 * kGib, 19 * kGib)},
                   {},
                   true,
                   {"", kDone},
                   'T',
                   kStartTimes},
        ScreenCase{"LeftShortOfSpace",
                   {WithSpace(Run(Done()), 10 * kGib, 3 * kGib / 2)},
                   {},
                   true,
                   {"", kDone, "", "本次编译占用了 8.5 GB 存储空间, 手机仅剩 1.5 GB."},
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
                   {"", "编译未成功: 1 个应用编译失败:", "  a.one", "本次编译占用了 2.5 GB 存储空间, 手机仅剩 512 MB."},
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 1 个应用."},
        ScreenCase{"CutShort",
                   {Run(Cut({"a.one", "b.two", "c.three"}, {"a.one"}))},
                   {},
                   false,
                   {"", kCutLine + "手机编译到第 1/3 个应用时中断).", kMayStill, kNextStep},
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
        ScreenCase{"NoPhoneUsable",
                   {Run(NoDevice())},
                   {},
                   false,
                   {"", "编译未成功 (adb 退出码 1).", kNoDeviceHint},
                   'W',
                   kWirelessOffer},
        // Failures past the list are not known by name: nothing to go on with.
        ScreenCase{"NothingOffered",
                   {Run(FailedApps({}, 3))},
                   {},
                   false,
                   {"", "编译未成功: 3 个应用编译失败:", "  ... (另有 3 个未列出)"}},
        // Where adb was looked for is the platform's fact, handed in.
        ScreenCase{"AdbMissingBesideTheProgram",
                   {Run(AdbMissing())},
                   {},
                   false,
                   {"",
                    "未找到 adb: 当前文件夹中没有 adb.exe.",
                    "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe (与 adb.exe 同一文件夹)."},
                   0,
                   "",
                   {},
                   {true, false}},
        // Going on found the phone not back: the offer stays, with adb's step.
        ScreenCase{"PhoneNotBackAfterGoingOn",
                   {PhoneRun{.serial = "AAA",
                             .base = {"a.one"},
                             .full = false,
                             .result = FailedApps({"a.one"}),
                             .hints = {kNoDeviceHint}}},
                   {},
                   false,
                   {"", "编译未成功: 1 个应用编译失败:", "  a.one", kPhoneNotBack, kNoDeviceHint},
                   'R',
                   "输入 R 并按 Enter, 重新编译失败的 1 个应用."},
        ScreenCase{"GoingOnSkippedApps",
                   {PhoneRun{.serial = "AAA", .full = false, .result = NotInstalled(2), .names_left_out = 1}},
                   {},
                   true,
                   {"", kDone, "", "2 个应用已不在手机上, 未编译.", "1 个名称不是有效的应用包名, 已跳过."},
                   'T',
                   kStartTimes},
        // A lone ready phone beside one adb cannot use: named below.
        ScreenCase{"BesideAnUnusablePhone",
                   {Run(Done())},
                   {},
                   true,
                   {"", kDone, "", "以下设备无法使用, 未编译:", " -  CCCCC  未授权", "    " + kUnauthorizedStep},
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
                    "",
                    " 1. AAA  Pixel_7  编译完成, 占用 8.5 GB 存储空间",
                    "    本次编译占用了 8.5 GB 存储空间, 手机仅剩 1.5 GB.",
                    " 2. BB   SM_G990  编译完成, 占用 1.0 GB 存储空间"}},
        ScreenCase{"SucceededWithoutSpaceKnown",
                   {Run(Done()), Run(Done())},
                   {kPixel, kGalaxy},
                   true,
                   {"", kDone, "", " 1. AAA  Pixel_7  编译完成", " 2. BB   SM_G990  编译完成"}},
        // The offer counts the phones with apps left and all their apps.
        ScreenCase{"OneFailedOneCut",
                   {Run(FailedApps({"a.one"})), Run(Cut({"a.one", "b.two", "c.three"}, {"a.one"}))},
                   {kPixel, kGalaxy},
                   false,
                   {"",
                    " 1. AAA  Pixel_7  编译未成功: 1 个应用编译失败:",
                    "      a.one",
                    " 2. BB   SM_G990  " + kCutLine + "手机编译到第 1/3 个应用时中断).",
                    "    " + kMayStill,
                    "    " + kNextStep},
                   'R',
                   "输入 R 并按 Enter, 在 2 台设备上继续编译剩下的 3 个应用."},
        ScreenCase{"OneSucceededOneFailed",
                   {Run(Done()), Run(FailedApps({"a.one"}))},
                   {kPixel, kGalaxy},
                   false,
                   {"", " 1. AAA  Pixel_7  编译完成", " 2. BB   SM_G990  编译未成功: 1 个应用编译失败:", "      a.one"},
                   'R',
                   "输入 R 并按 Enter, 在 1 台设备上继续编译剩下的 1 个应用."},
        // Wireless debugging is for one phone that adb could not find.
        ScreenCase{"BothGone",
                   {Run(NoDevice()), Run(NoDevice())},
                   {kPixel, kGalaxy},
                   false,
                   {"",
                    " 1. AAA  Pixel_7  编译未成功 (adb 退出码 1).",
                    "    " + kNoDeviceHint,
                    " 2. BB   SM_G990  编译未成功 (adb 退出码 1).",
                    "    " + kNoDeviceHint}},
        // The serials line up with the longest, the unusable phones' too.
        ScreenCase{"BesideAnUnusablePhone",
                   {Run(Done()), Run(Done())},
                   {kPixel, kGalaxy},
                   true,
                   {"",
                    kDone,
                    "",
                    " 1. AAA    Pixel_7  编译完成",
                    " 2. BB     SM_G990  编译完成",
                    "",
                    "以下设备无法使用, 未编译:",
                    " -  CCCCC  未授权",
                    "    " + kUnauthorizedStep},
                   0,
                   "",
                   {kUnauthorized}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
