// The verdict on a compile and the lines that explain a failure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile_result.h"

namespace {

using Lines = std::vector<std::string>;

constexpr platform::CommandSearch kPathOnly{false, false};
constexpr platform::CommandSearch kBesideTheProgram{true, false};
constexpr platform::CommandSearch kFromInsideAZip{true, true};

struct VerdictCase {
  const char* name;
  CompileResult result;
  Lines lines;  // empty: succeeded
  std::vector<AdbTrouble> troubles = {};
  platform::CommandSearch search = kPathOnly;
};

class CompileVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CompileVerdictTest, SaysWhatWentWrong) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(Succeeded(c.result), c.lines.empty());
  EXPECT_EQ(FailureLines(c.result, c.troubles, c.search), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Results, CompileVerdictTest,
    ::testing::Values(
        VerdictCase{"Success", {{0, false, {}}, {}, 0}, {}},
        // Android 14 and later end with status 0 after failed apps.
        VerdictCase{"AppsFailedWithStatusZero",
                    {{0, false, {}}, {"com.android.chrome", "com.google.maps"}, 0},
                    {"编译未成功: 2 个应用编译失败:", "  com.android.chrome", "  com.google.maps"}},
        VerdictCase{"AppsFailedWithStatusOne",
                    {{1, false, {}}, {"com.android.chrome"}, 0},
                    {"编译未成功: 1 个应用编译失败:", "  com.android.chrome"}},
        VerdictCase{"SomeUnlisted",
                    {{0, false, {}}, {"a.b"}, 3},
                    {"编译未成功: 4 个应用编译失败:", "  a.b", "  ... (另有 3 个未列出)"}},
        VerdictCase{"StatusOnly", {{1, false, {}}, {}, 0}, {"编译未成功 (adb 退出码 1), 请查看上方信息."}},
        VerdictCase{"AdbMissing",
                    {{127, true, {}}, {}, 0},
                    {"未找到 adb, 请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."}},
        // Where the working folder is searched first, adb.exe comes beside
        // kestrova.exe in the zip.
        VerdictCase{"AdbMissingBesideTheProgram",
                    {{9009, true, {}}, {}, 0},
                    {"未找到 adb: 当前文件夹中没有 adb.exe.",
                     "请先解压 zip 中的全部文件, 再在解压出的文件夹中 (与 adb.exe 同一文件夹) 启动 kestrova.exe."},
                    {},
                    kBesideTheProgram},
        VerdictCase{"AdbMissingFromInsideAZip",
                    {{9009, true, {}}, {}, 0},
                    {"未找到 adb: Kestrova 是在 zip 压缩包内直接启动的.",
                     "请先解压 zip 中的全部文件, 再在解压出的文件夹中 (与 adb.exe 同一文件夹) 启动 kestrova.exe."},
                    {},
                    kFromInsideAZip},
        // A next step below: the exit status line no longer points up at
        // adb's English.
        VerdictCase{"StatusWithNextStep",
                    {{1, false, {}}, {}, 0},
                    {"编译未成功 (adb 退出码 1).", "设备离线, 请拔下 USB 线再重新插上, 然后再试一次."},
                    {AdbTrouble::kOffline}},
        VerdictCase{"StatusWithAnotherAdbAndNoDevice",
                    {{1, false, {}}, {}, 0},
                    {"编译未成功 (adb 退出码 1).",
                     "检测到其他 adb 程序在争用连接 (常见于手机助手), 请关闭所有手机助手类程序, 然后再试一次.",
                     "未检测到设备, 请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 "
                     "(方法见主菜单 4)."},
                    {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}},
        VerdictCase{"AppsFailedWithNextStep",
                    {{0, false, {}}, {"a.b"}, 0},
                    {"编译未成功: 1 个应用编译失败:",
                     "  a.b",
                     "检测到其他 adb 程序在争用连接 (常见于手机助手), 请关闭所有手机助手类程序, 然后再试一次."},
                    {AdbTrouble::kOtherAdb}},
        VerdictCase{"SuccessSaysNothingOfTroubles", {{0, false, {}}, {}, 0}, {}, {AdbTrouble::kOtherAdb}},
        VerdictCase{"InterpreterNotStarted",
                    {{127, false, "Permission denied"}, {}, 0},
                    {"无法启动命令解释器: Permission denied"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
