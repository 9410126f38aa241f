// The verdict on a compile and the lines that explain a failure or a
// compile cut short.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "device/screens/compile_result.h"

namespace {

using Lines = std::vector<std::string>;

constexpr AdbSearch kPathOnly{false, false};
constexpr AdbSearch kBesideTheProgram{true, false};
constexpr AdbSearch kFromInsideAZip{true, true};

const std::string kCutLine = "手机连接中断, 编译未完成 (";
const std::string kOtherAdbHint =
    "检测到其他 adb 程序在争用连接 (常见于手机助手), 请关闭所有手机助手类程序, 然后再试一次.";
const std::string kUnzipAll = "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe.";

struct FailureCase {
  const char* name;
  CompileResult result;
  Lines lines;  // empty: succeeded
  AdbSearch search = kPathOnly;
};

class FailureLinesTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureLinesTest, SaysWhatWentWrong) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(FailureLines(c.result, c.search), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Results, FailureLinesTest,
    ::testing::Values(
        FailureCase{"Success", {{0, false, {}}, {}, 0, 0}, {}},
        FailureCase{
            "SuccessSaysNothingOfTroubles", {{0, false, {}}, {}, 0, 0, {}, {AdbTrouble::kOtherAdb}}, {}},
        // Android 14 and later end with status 0 after failed apps.
        FailureCase{"AppsFailedWithStatusZero",
                    {{0, false, {}}, {"com.android.chrome", "com.google.maps"}, 0, 0},
                    {"编译未成功: 2 个应用编译失败:", "  com.android.chrome", "  com.google.maps"}},
        FailureCase{"AppsFailedWithStatusOne",
                    {{0, false, {}}, {"com.android.chrome"}, 0, 1},
                    {"编译未成功: 1 个应用编译失败:", "  com.android.chrome"}},
        FailureCase{"SomeUnlisted",
                    {{0, false, {}}, {"a.b"}, 3, 0},
                    {"编译未成功: 4 个应用编译失败:", "  a.b", "  … 另有 3 个"}},
        // The phone's status, from the end marker, is the one named.
        FailureCase{
            "PhoneStatusOnly", {{0, false, {}}, {}, 0, 1}, {"编译未成功 (adb 退出码 1), 请查看上方信息."}},
        FailureCase{"AdbStatusAfterTheMarker",
                    {{255, false, {}}, {}, 0, 0},
                    {"编译未成功 (adb 退出码 255), 请查看上方信息."}},
        FailureCase{"AdbMissing",
                    {{127, true, {}}, {}, 0, {}},
                    {"未找到 adb, 没有编译任何应用.", "请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."}},
        // Where the working folder is searched first, adb.exe comes beside
        // kestrova.exe in the zip.
        FailureCase{"AdbMissingBesideTheProgram",
                    {{9009, true, {}}, {}, 0, {}},
                    {"当前文件夹中没有 adb.exe, 没有编译任何应用.", kUnzipAll},
                    kBesideTheProgram},
        FailureCase{"AdbMissingFromInsideAZip",
                    {{9009, true, {}}, {}, 0, {}},
                    {"Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb, 没有编译任何应用.", kUnzipAll},
                    kFromInsideAZip},
        FailureCase{"InterpreterNotStarted",
                    {{127, false, "Permission denied"}, {}, 0, {}},
                    {"电脑无法运行 adb 命令 (Permission denied), 没有编译任何应用.", "请重新启动电脑, 然后再试一次."}},
        // adb's own trouble before the start: the cause in plain words and
        // its next step, no exit status.
        FailureCase{"NoMarkerButAdbNamedTheTrouble",
                    {{1, false, {}}, {}, 0, {}, {}, {AdbTrouble::kOffline}},
                    {"手机已连接, 但没有响应, 没有编译任何应用.", "请拔下 USB 线再重新插上, 然后再试一次."}},
        FailureCase{"AnotherAdbAndNoDevice",
                    {{1, false, {}}, {}, 0, {}, {}, {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}},
                    {"未检测到手机 (电脑上的其他 adb 程序在争用连接), 没有编译任何应用.",
                     "请关闭所有手机助手类程序, 然后再试一次."}},
        FailureCase{"AppsFailedBesideAnotherAdb",
                    {{0, false, {}}, {"a.b"}, 0, 0, {}, {AdbTrouble::kOtherAdb}},
                    {"编译未成功: 1 个应用编译失败:", "  a.b", kOtherAdbHint}},
        // No marker and no cause named: cut short, whatever adb's status.
        FailureCase{"CutOnAndroid7To13",
                    {{0, false, {}}, {}, 0, {}, {3, 6}},
                    {kCutLine + "手机编译到第 3/6 个应用时中断)."}},
        FailureCase{"CutOnAndroid14",
                    {{255, false, {}}, {}, 0, {}, {3, {}}},
                    {kCutLine + "手机已报告 3 个应用的编译结果)."}},
        FailureCase{
            "CutBeforeAnyApp", {{1, false, {}}, {}, 0, {}, {}}, {kCutLine + "手机尚未报告任何应用)."}},
        FailureCase{"CutAfterFailedApps",
                    {{0, false, {}}, {"a.b"}, 0, {}, {2, {}}},
                    {kCutLine + "手机已报告 2 个应用的编译结果)."}},
        // Another adb that kills the server cuts the compile: said below the cut.
        FailureCase{"CutByAnotherAdb",
                    {{0, false, {}}, {}, 0, {}, {2, 6}, {AdbTrouble::kOtherAdb}},
                    {kCutLine + "手机编译到第 2/6 个应用时中断).", kOtherAdbHint}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What going on offers -------------------------------------------------

const Lines kBase = {"a.one", "b.two", "c.three", "d.four"};

// A compile that ended without the marker: the end status is left unset, which makes it a cut
// although adb's status is 0. An app may stand in both done and unfinished, since the older form
// names it before compiling; the unfinished one then counts as left.
CompileResult Cut(AppNames done, std::string unfinished, AppNames failed = {}) {
  CompileResult result{{0, false, {}}, std::move(failed)};
  result.done_apps = std::move(done);
  result.unfinished_app = std::move(unfinished);
  return result;
}

// The marker did arrive here, with status 0, as Android 14 sends it even after failed apps; the
// names alone make it a failure.
CompileResult Failed(AppNames failed, std::size_t unlisted = 0) {
  return {{0, false, {}}, std::move(failed), unlisted, 0};
}

// Both statuses are 0, no app failed and all four are reported done, so not_compiled is the only
// sign of trouble. It has to change the verdict as well as the list, because GoOnOfferFor sees
// just the verdict and a count, and the offer expected here has its own wording.
CompileResult NotCompiled(Lines apps) {
  CompileResult result{{0, false, {}}, {}, 0, 0};
  result.done_apps = {"a.one", "b.two", "c.three", "d.four"};
  result.not_compiled = std::move(apps);
  return result;
}

struct GoOnCase {
  const char* name;
  CompileResult result;
  // In the order of kBase, whichever list of the result an app was taken from.
  Lines apps;         // going on compiles these
  std::string offer;  // empty: nothing offered
};

class GoOnTest : public ::testing::TestWithParam<GoOnCase> {};

TEST_P(GoOnTest, OffersTheAppsLeftByHowTheCompileEnded) {
  const GoOnCase& c = GetParam();
  const Lines apps = AppsToGoOnWith(c.result, kBase);
  EXPECT_EQ(apps, c.apps);
  // With no apps left there is no offer to ask for, so rows with an empty list check only that the
  // list is empty.
  if (!apps.empty()) EXPECT_EQ(GoOnOfferFor(VerdictOf(c.result), apps.size()), c.offer);
}

// In CutAfterAFailedApp, a.one and b.two are done, which leaves c.three and d.four; a.one failed
// and comes back in, so the offer names 3.
INSTANTIATE_TEST_SUITE_P(
    Results, GoOnTest,
    ::testing::Values(GoOnCase{"Succeeded", {{0, false, {}}, {}, 0, 0}, {}, ""},
                      // Android 7 to 13 name the app before compiling it: the last one named is not done.
                      GoOnCase{"CutInsideTheThirdApp",
                               Cut({"a.one", "b.two", "c.three"}, "c.three"),
                               {"c.three", "d.four"},
                               "输入 R 并按 Enter, 只编译剩下的 2 个应用."},
                      GoOnCase{"CutBeforeAnyApp", Cut({}, ""), kBase, "输入 R 并按 Enter, 只编译剩下的 4 个应用."},
                      // Android 14: an app is named once it is done; a failed one is left too.
                      GoOnCase{"CutAfterAFailedApp",
                               Cut({"a.one", "b.two"}, "", {"a.one"}),
                               {"a.one", "c.three", "d.four"},
                               "输入 R 并按 Enter, 只编译剩下的 3 个应用."},
                      GoOnCase{"FailedApps",
                               Failed({"b.two", "d.four"}),
                               {"b.two", "d.four"},
                               "输入 R 并按 Enter, 重新编译失败的 2 个应用."},
                      // Failures past the list are not known by name: nothing to offer.
                      GoOnCase{"FailedAppsSomeUnlisted", Failed({"b.two"}, 3), {}, ""},
                      GoOnCase{"FailedWithoutNames", Failed({}), {}, ""},
                      GoOnCase{"NotCompiled",
                               NotCompiled({"c.three"}),
                               {"c.three"},
                               "输入 R 并按 Enter, 重新编译未生效的 1 个应用 (请先按上面的提示修改手机设置)."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
