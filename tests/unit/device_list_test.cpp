// `adb devices -l` as adb prints it, and the pick from the ready phones.

#include <gtest/gtest.h>

#include "device/device_list.h"
#include "device/device_screens.h"

namespace {

struct RowCase {
  const char* name;
  const char* line;
  const char* serial;
  const char* state;
  const char* model;
};

class ReadRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadRowTest, TakesSerialStateAndModel) {
  const DeviceList list = ReadDeviceList(std::string("List of devices attached\n") + GetParam().line + "\n\n");
  ASSERT_EQ(list.rows.size(), 1U);
  EXPECT_EQ(list.rows[0].serial, GetParam().serial);
  EXPECT_EQ(list.rows[0].state, GetParam().state);
  EXPECT_EQ(list.rows[0].model, GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(
    AdbLines, ReadRowTest,
    ::testing::Values(
        RowCase{"Emulator",
                "emulator-5554          device product:sdk_gphone64_x86_64 model:sdk_gphone64_x86_64 "
                "device:emu64xa transport_id:1",
                "emulator-5554",
                "device",
                "sdk_gphone64_x86_64"},
        RowCase{"UsbWithPath",
                "0123456789ABCDEF       device usb:1-2 product:panther model:Pixel_7 device:panther transport_id:3",
                "0123456789ABCDEF",
                "device",
                "Pixel_7"},
        RowCase{"Tcp",
                "127.0.0.1:5555         device product:a model:B device:c transport_id:4",
                "127.0.0.1:5555",
                "device",
                "B"},
        RowCase{"LongerThanThePadding",
                "adb-R58M123ABC-XyZ12a._adb-tls-connect._tcp device product:a model:SM_S918B device:b transport_id:7",
                "adb-R58M123ABC-XyZ12a._adb-tls-connect._tcp",
                "device",
                "SM_S918B"},
        RowCase{"Unauthorized",
                "R58M123ABC             unauthorized usb:1-1 transport_id:2",
                "R58M123ABC",
                "unauthorized",
                ""},
        RowCase{"Offline", "emulator-5556          offline transport_id:5", "emulator-5556", "offline", ""},
        RowCase{"NoPermissions",
                "ZY22ABCDEF             no permissions (missing udev rules? user is in the plugdev group); see "
                "[http://developer.android.com/tools/device.html] usb:1-3 transport_id:6",
                "ZY22ABCDEF",
                "no permissions",
                ""},
        RowCase{"ShortListing", "emulator-5554\tdevice", "emulator-5554", "device", ""},
        RowCase{
            "CarriageReturn", "emulator-5554          device model:M transport_id:1\r", "emulator-5554", "device", "M"},
        RowCase{"BlanksInSerial",
                "my phone 2             device product:p model:M device:d transport_id:1",
                "my phone 2",
                "device",
                "M"},
        RowCase{"StateWordInSerial",
                "device offline 7       unauthorized transport_id:1",
                "device offline 7",
                "unauthorized",
                ""},
        RowCase{"NoSerialNumber", "(no serial number)     device transport_id:1", "(no serial number)", "device", ""},
        RowCase{"CommandInterpreterCharacters",
                "a & b | c < d > e ^ f \" ( ) %PATH%  device product:p model:Hostile device:d transport_id:2",
                "a & b | c < d > e ^ f \" ( ) %PATH%",
                "device",
                "Hostile"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadDeviceListTest, KeepsAdbsOrderAndSkipsWhatIsNoRow) {
  const DeviceList list = ReadDeviceList(
      "* daemon not running; starting now at tcp:5037\n"
      "* daemon started successfully\n"
      "List of devices attached\n"
      "SECOND                 device model:B transport_id:2\n"
      "THIRD                  unauthorized transport_id:3\n"
      "FIRST                  device model:A transport_id:1\n"
      "\n");
  EXPECT_TRUE(list.listed);
  ASSERT_EQ(list.rows.size(), 3U);
  EXPECT_EQ(list.rows[0].serial, "SECOND");
  EXPECT_EQ(list.rows[1].serial, "THIRD");
  EXPECT_EQ(list.rows[2].serial, "FIRST");
  const std::vector<DeviceRow> ready = ReadyPhones(list);
  ASSERT_EQ(ready.size(), 2U);
  EXPECT_EQ(ready[0].serial, "SECOND");
  EXPECT_EQ(ready[1].serial, "FIRST");
}

TEST(ReadDeviceListTest, NothingAttached) {
  const DeviceList list = ReadDeviceList("List of devices attached\n\n");
  EXPECT_TRUE(list.listed);
  EXPECT_TRUE(list.rows.empty());
}

TEST(ReadDeviceListTest, NoListWhenAdbFailed) {
  for (const char* output : {"", "error: cannot connect to daemon\n", "adb: usage: unknown command devices\n"}) {
    const DeviceList list = ReadDeviceList(output);
    EXPECT_FALSE(list.listed) << output;
    EXPECT_TRUE(list.rows.empty()) << output;
  }
}

struct AnswerCase {
  const char* line;
  DeviceAnswer::Kind kind;
  std::size_t phone;
};

class ParseDeviceAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ParseDeviceAnswerTest, WithThreePhones) {
  const DeviceAnswer answer = ParseDeviceAnswer(GetParam().line, 3);
  EXPECT_EQ(answer.kind, GetParam().kind) << "line: [" << GetParam().line << "]";
  if (answer.kind == DeviceAnswer::kPhone) EXPECT_EQ(answer.phone, GetParam().phone);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseDeviceAnswerTest,
    ::testing::Values(AnswerCase{"1", DeviceAnswer::kPhone, 0}, AnswerCase{"3", DeviceAnswer::kPhone, 2},
                      AnswerCase{"  2  ", DeviceAnswer::kPhone, 1}, AnswerCase{"A", DeviceAnswer::kAll, 0},
                      AnswerCase{"a", DeviceAnswer::kAll, 0}, AnswerCase{" A ", DeviceAnswer::kAll, 0},
                      AnswerCase{"", DeviceAnswer::kBack, 0}, AnswerCase{"   ", DeviceAnswer::kBack, 0},
                      AnswerCase{"0", DeviceAnswer::kInvalid, 0}, AnswerCase{"4", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"02", DeviceAnswer::kInvalid, 0}, AnswerCase{"+2", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"1 2", DeviceAnswer::kInvalid, 0}, AnswerCase{"\t", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"2\r", DeviceAnswer::kInvalid, 0}, AnswerCase{"AA", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"all", DeviceAnswer::kInvalid, 0},
                      AnswerCase{"\xEF\xBC\xA1", DeviceAnswer::kInvalid, 0},  // full-width A
                      AnswerCase{"18446744073709551617", DeviceAnswer::kInvalid, 0}));

TEST(DeviceListScreenTest, RowsNumbersAndPrompt) {
  const std::vector<DeviceRow> phones = {
      {"emulator-5554", "device", "sdk_gphone64_x86_64"}, {"R58M123ABC", "device", ""}, {"x y", "device", "M"}};
  const std::vector<std::string> expected = {"检测到 3 台已连接的设备:",
                                             "",
                                             " 1. emulator-5554  sdk_gphone64_x86_64",
                                             " 2. R58M123ABC",
                                             " 3. x y  M",
                                             "",
                                             " A. 全部设备",
                                             "",
                                             "( 1 / 2 / 3 / A )"};
  EXPECT_EQ(DeviceListScreen(phones), expected);
}

}  // namespace
