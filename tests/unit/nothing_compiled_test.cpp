// Plain causes first: each known reason that nothing was compiled, its
// Chinese line and its one next step; an unknown cause, or a phone that
// reported apps, gets none of them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/screens/nothing_compiled.h"
#include "device/screens/screen_fit.h"
#include "laid_out.h"

namespace {

// Each next step, as the user reads it.
const std::string kCable =
    "请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
const std::string kAllow = "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
const std::string kReplug = "请拔下 USB 线再重新插上, 然后再试一次.";
const std::string kChoose = "请重新选择主菜单 2 或 3, 在列表中选择要编译的手机.";
const std::string kCloseHelpers = "请关闭所有手机助手类程序, 然后再试一次.";
// Shared by two cases below: adb.exe absent from the folder, and the program started from inside
// the zip. Only the cause line tells them apart.
const std::string kUnzip = "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe (与 adb.exe 同一文件夹).";

// The three searches differ in two flags, and these pick the words when adb is not found: neither
// set speaks of PATH, the first alone of the current folder, both of the zip archive.
constexpr AdbSearch kPath{false, false};
constexpr AdbSearch kBeside{true, false};
constexpr AdbSearch kInsideZip{true, true};

// One set of facts about a run that compiled nothing, and the lines it must lead to.
struct CauseCase {
  const char* name;
  WhyNothingCompiled why;
  // Empty when no cause may be named, which is not the same as an empty list of lines.
  std::optional<std::vector<std::string>> lines;
};

class NothingCompiledTest : public ::testing::TestWithParam<CauseCase> {};

// The optionals are compared whole, so a cause named where none is expected fails as well. The
// early return keeps the checks below from reading an empty optional.
TEST_P(NothingCompiledTest, SaysTheCauseThenTheNextStep) {
  const auto lines = NothingCompiledLines(GetParam().why);
  EXPECT_EQ(lines, GetParam().lines);
  if (!lines) return;
  // A bare exit code tells the user nothing they can act on, so the word for it may stand in
  // neither line.
  for (const std::string& line : *lines) EXPECT_EQ(line.find("退出码"), std::string::npos) << line;
  EXPECT_TRUE(LaysOutCleanly(*lines));
}

// Builds the two lines each named cause shares: Said("未找到 adb", step) gives "未找到 adb, 没有编译任何应用."
// and then the step, so a case spells out only what is its own.
std::vector<std::string> Said(const std::string& cause, const std::string& step) {
  return {cause + ", 没有编译任何应用.", step};
}

// Facts a case leaves out keep their defaults. Two cases fix an order: NoShell also sets
// adb_missing, yet the shell that could not start is named, and ThePhoneReportedApps repeats
// NoPhone's trouble with 3 apps reported, which is enough to withhold the cause.
INSTANTIATE_TEST_SUITE_P(
    Causes, NothingCompiledTest,
    ::testing::Values(
        CauseCase{"NoPhone", {.troubles = {AdbTrouble::kNoDevice}}, Said("未检测到手机", kCable)},
        CauseCase{
            "NotAllowed", {.troubles = {AdbTrouble::kUnauthorized}}, Said("手机尚未允许这台电脑进行 USB 调试", kAllow)},
        CauseCase{"Offline", {.troubles = {AdbTrouble::kOffline}}, Said("手机已连接, 但没有响应", kReplug)},
        CauseCase{"SeveralPhones", {.troubles = {AdbTrouble::kMoreThanOne}}, Said("连接了多台手机", kChoose)},
        // Another adb's own server and keys: closing it is the step that helps.
        CauseCase{"AnotherAdbHidesThePhone",
                  {.troubles = {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}},
                  Said("未检测到手机, 且电脑上的其他 adb 程序 (常见于手机助手) 在争用连接", kCloseHelpers)},
        CauseCase{"AnotherAdbAndNotAllowed",
                  {.troubles = {AdbTrouble::kOtherAdb, AdbTrouble::kUnauthorized}},
                  Said("手机尚未允许这台电脑进行 USB 调试, 且电脑上的其他 adb 程序 (常见于手机助手) 在争用连接", kCloseHelpers)},
        // Alone it may have cut a compile that had started.
        CauseCase{"AnotherAdbAloneIsNoCause", {.troubles = {AdbTrouble::kOtherAdb}}, std::nullopt},
        CauseCase{"AdbMissingOnThePath",
                  {.adb_missing = true, .search = kPath},
                  Said("未找到 adb", "请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH.")},
        CauseCase{"AdbMissingBesideKestrova",
                  {.adb_missing = true, .search = kBeside},
                  Said("当前文件夹中没有 adb.exe", kUnzip)},
        CauseCase{"StartedInsideTheZip",
                  {.adb_missing = true, .search = kInsideZip},
                  Said("Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb", kUnzip)},
        CauseCase{"NoShell",
                  {.not_started = "系统资源不足, 无法完成请求的服务.", .adb_missing = true},
                  Said("电脑无法运行 adb 命令 (系统资源不足, 无法完成请求的服务.)", "请重新启动电脑, 然后再试一次.")},
        CauseCase{"NotKnown", {}, std::nullopt},
        CauseCase{"ThePhoneReportedApps", {.troubles = {AdbTrouble::kNoDevice}, .apps_reported = 3}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
