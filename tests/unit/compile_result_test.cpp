// The verdict on a compile and the lines that explain a failure or a
// compile cut short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile_result.h"

namespace {

using Lines = std::vector<std::string>;

constexpr CompileVerdict kSucceeded = CompileVerdict::kSucceeded;
constexpr CompileVerdict kFailed = CompileVerdict::kFailed;
constexpr CompileVerdict kCutShort = CompileVerdict::kCutShort;

const std::string kCutLine = "设备连接中断, 编译未完成 (";
const std::string kNextStep =
    "请检查 USB 数据线, 保持手机屏幕解锁, 关闭电脑上的手机助手类程序, 然后重新选择菜单 2 或 3.";

struct VerdictCase {
  const char* name;
  CompileResult result;
  CompileVerdict verdict;
  Lines lines;  // empty: succeeded
};

class CompileVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CompileVerdictTest, SaysWhatWentWrong) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(VerdictOf(c.result), c.verdict);
  EXPECT_EQ(Succeeded(c.result), c.verdict == kSucceeded);
  EXPECT_EQ(FailureLines(c.result), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Results, CompileVerdictTest,
    ::testing::Values(
        VerdictCase{"Success", {{0, false, {}}, {}, 0, 0}, kSucceeded, {}},
        // Android 14 and later end with status 0 after failed apps.
        VerdictCase{"AppsFailedWithStatusZero",
                    {{0, false, {}}, {"com.android.chrome", "com.google.maps"}, 0, 0},
                    kFailed,
                    {"编译未成功: 2 个应用编译失败:", "  com.android.chrome", "  com.google.maps"}},
        VerdictCase{"AppsFailedWithStatusOne",
                    {{0, false, {}}, {"com.android.chrome"}, 0, 1},
                    kFailed,
                    {"编译未成功: 1 个应用编译失败:", "  com.android.chrome"}},
        VerdictCase{"SomeUnlisted",
                    {{0, false, {}}, {"a.b"}, 3, 0},
                    kFailed,
                    {"编译未成功: 4 个应用编译失败:", "  a.b", "  ... (另有 3 个未列出)"}},
        // The phone's status, from the end marker, is the one named.
        VerdictCase{
            "PhoneStatusOnly", {{0, false, {}}, {}, 0, 1}, kFailed, {"编译未成功 (adb 退出码 1), 请查看上方信息."}},
        VerdictCase{"AdbStatusAfterTheMarker",
                    {{255, false, {}}, {}, 0, 0},
                    kFailed,
                    {"编译未成功 (adb 退出码 255), 请查看上方信息."}},
        VerdictCase{"AdbMissing",
                    {{127, true, {}}, {}, 0, {}},
                    kFailed,
                    {"未找到 adb, 请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."}},
        VerdictCase{"InterpreterNotStarted",
                    {{127, false, "Permission denied"}, {}, 0, {}},
                    kFailed,
                    {"无法启动命令解释器: Permission denied"}},
        // adb's own trouble before the start: its next step, as before.
        VerdictCase{"NoMarkerButAdbNamedTheTrouble",
                    {{1, false, {}}, {}, 0, {}, {}, AdbTrouble::kNoDevice},
                    kFailed,
                    {"编译未成功 (adb 退出码 1), 请查看上方信息.",
                     "未检测到设备, 请用 USB 数据线连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4)."}},
        // No marker and no cause named: cut short, whatever adb's status.
        VerdictCase{"CutOnAndroid7To13",
                    {{0, false, {}}, {}, 0, {}, {3, 6}},
                    kCutShort,
                    {kCutLine + "手机编译到第 3/6 个应用时中断).", kNextStep}},
        VerdictCase{"CutOnAndroid14",
                    {{255, false, {}}, {}, 0, {}, {3, {}}},
                    kCutShort,
                    {kCutLine + "手机已报告 3 个应用的编译结果).", kNextStep}},
        VerdictCase{"CutBeforeAnyApp",
                    {{1, false, {}}, {}, 0, {}, {}},
                    kCutShort,
                    {kCutLine + "手机尚未报告任何应用).", kNextStep}},
        VerdictCase{"CutAfterFailedApps",
                    {{0, false, {}}, {"a.b"}, 0, {}, {2, {}}},
                    kCutShort,
                    {kCutLine + "手机已报告 2 个应用的编译结果).", kNextStep}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
