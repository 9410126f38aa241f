// `adb devices -l` in-process: its list and troubles read, its words shown
// as they came when asked, and why it could not run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/connect/list_devices.h"
#include "fake_device.h"
#include "phone_answers.h"

namespace {

std::vector<std::string> Below(const DeviceList& list, const std::vector<AdbTrouble>& troubles) {
  return {"rows " + std::to_string(list.rows.size()) + ", troubles " + std::to_string(troubles.size())};
}

TEST(ListDevicesTest, ReadsTheRowsAndAdbsTroublesShowingNothing) {
  FakeRunner runner;
  runner.On("adb devices -l",
            FakeReply{DevicesAttached({{"P1", "device"}, {"P2", "unauthorized"}}),
                      "adb server version (41) doesn't match this client (39); killing...\n"});
  const DeviceListing listing = ListDevices(runner);
  ASSERT_EQ(listing.list.rows.size(), 2u);
  EXPECT_EQ(listing.list.rows[0].serial, "P1");
  EXPECT_EQ(listing.list.rows[1].state, "unauthorized");
  EXPECT_EQ(listing.troubles, std::vector<AdbTrouble>{AdbTrouble::kOtherAdb});
}

TEST(ListDevicesTest, ShowsAdbsWordsAsTheyCameThenTheLinesBelow) {
  FakeRunner runner;
  FakeConsole console;
  // No line end at the end of adb's words: ours start on a line of their own.
  runner.On("adb devices -l", FakeReply{"List of devices attached\nP1\tdevice\n", "error: device offline"});
  ShowDevices({runner, console}, Below);
  EXPECT_EQ(console.Shown(), "List of devices attached\nP1\tdevice\nerror: device offline\nrows 1, troubles 1\n");
}

TEST(ListDevicesTest, WhyItCouldNotRunTakesThePlaceOfTheLinesBelow) {
  FakeRunner runner;
  FakeConsole console;
  runner.On("adb devices -l", FakeReply{"", "", {.not_started = "Permission denied"}});
  ShowDevices({runner, console}, Below);
  EXPECT_EQ(console.Shown(), "无法启动命令解释器: Permission denied\n");
}

}  // namespace
