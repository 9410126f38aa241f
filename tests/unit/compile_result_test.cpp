// The verdict on a compile and the lines that explain a failure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/compile_result.h"

namespace {

using Lines = std::vector<std::string>;

struct VerdictCase {
  const char* name;
  CompileResult result;
  Lines lines;  // empty: succeeded
};

class CompileVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CompileVerdictTest, SaysWhatWentWrong) {
  const VerdictCase& c = GetParam();
  EXPECT_EQ(Succeeded(c.result), c.lines.empty());
  EXPECT_EQ(FailureLines(c.result), c.lines);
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
        VerdictCase{"InterpreterNotStarted",
                    {{127, false, "Permission denied"}, {}, 0},
                    {"无法启动命令解释器: Permission denied"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
