// Choice 1's verdict below adb's list: the phones ready to compile, and
// the hints for the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/device_list.h"
#include "device/screens/connection_verdict.h"
#include "device/screens/screen_fit.h"

namespace {

const std::string kNotAllowed =
    "手机未允许 USB 调试, 请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
const std::string kOfflineHint = "手机离线, 请拔下 USB 线再重新插上, 然后再试一次.";
const std::string kNoPhone =
    "未检测到手机, 请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 "
    "4).";
const std::string kOneReady = "已连接 1 台手机 (列表中显示为 device), 可以编译.";
const std::string kTwoReady = "已连接 2 台手机 (列表中显示为 device), 可以编译; 选 2 或 3 后可以选一台或全部.";
const std::string kOtherAdbHint =
    "检测到其他 adb 程序在争用连接 (常见于手机助手), 请关闭所有手机助手类程序, 然后再试一次.";

struct VerdictCase {
  const char* name;
  std::vector<DeviceRow> rows;
  std::vector<AdbTrouble> adb_troubles;
  std::vector<std::string> lines;
};

class ConnectionVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ConnectionVerdictTest, SaysWhatIsReady) {
  const VerdictCase& c = GetParam();
  const std::vector<std::string> lines = ConnectionVerdict({true, c.rows}, c.adb_troubles);
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) EXPECT_TRUE(WrapsCleanly(line)) << line;
}

const DeviceRow kReady{"R58M123", "device", "SM_G973F"};
const DeviceRow kReady2{"emulator-5554", "device", "sdk_phone"};
const DeviceRow kUnauthorized{"ZY22", "unauthorized", ""};
const DeviceRow kOffline{"192.168.1.5:41234", "offline", ""};
const DeviceRow kRecovery{"ABC", "recovery", ""};

INSTANTIATE_TEST_SUITE_P(
    Lists, ConnectionVerdictTest,
    ::testing::Values(VerdictCase{"OneReady", {kReady}, {}, {kOneReady}},
                      VerdictCase{"TwoReady", {kReady, kReady2}, {}, {kTwoReady}},
                      VerdictCase{"OneReadyBesideOneNotAllowed", {kUnauthorized, kReady}, {}, {kOneReady, kNotAllowed}},
                      VerdictCase{"OnlyNotAllowed", {kUnauthorized}, {}, {kNotAllowed}},
                      VerdictCase{"OnlyOffline", {kOffline}, {}, {kOfflineHint}},
                      // Only the first phone in trouble is named.
                      VerdictCase{"OfflineBeforeNotAllowed", {kOffline, kUnauthorized}, {}, {kOfflineHint}},
                      // A state with no hint gets none.
                      VerdictCase{"InRecovery", {kRecovery}, {}, {}}, VerdictCase{"NothingListed", {}, {}, {kNoPhone}},
                      VerdictCase{
                          "AnotherAdbBesideAReadyPhone", {kReady}, {AdbTrouble::kOtherAdb}, {kOneReady, kOtherAdbHint}},
                      // adb's own words and the list say the same: once.
                      VerdictCase{"NamedByAdbAndTheList", {kUnauthorized}, {AdbTrouble::kUnauthorized}, {kNotAllowed}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionVerdictTest, NoListNoVerdict) {
  // adb printed no header (it did not run as expected): nothing of ours.
  EXPECT_TRUE(ConnectionVerdict({false, {}}, {}).empty());
}

}  // namespace
