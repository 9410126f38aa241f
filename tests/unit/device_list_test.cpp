// `adb devices -l` as adb prints it, and the pick from the ready phones.

#include <gtest/gtest.h>

#include "device/phone/device_list.h"
#include "device/screens/device_answer.h"
#include "device/screens/device_screens.h"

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
        // Phones connected by wireless debugging: a serial with a colon, the
        // address as typed.
        RowCase{"Wireless",
                "192.168.1.5:41234      device product:panther model:Pixel_7 device:panther transport_id:5",
                "192.168.1.5:41234",
                "device",
                "Pixel_7"},
        RowCase{
            "WirelessIpv6", "[fe80::1c2d:3e4f]:41234 offline transport_id:6", "[fe80::1c2d:3e4f]:41234", "offline", ""},
        // A host name whose letters look like a field's key.
        RowCase{"HostName", "localhost:5555         device model:M transport_id:2", "localhost:5555", "device", "M"},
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

using Lines = std::vector<std::string>;

TEST(ReadDeviceListTest, UnusablePhonesAreTheOthersInAdbsOrder) {
  const DeviceList list = ReadDeviceList(
      "List of devices attached\n"
      "A                      offline transport_id:1\n"
      "B                      device model:M transport_id:2\n"
      "C                      unauthorized transport_id:3\n"
      "D                      no permissions (user in plugdev group); see [http://x] transport_id:4\n\n");
  std::vector<std::string> serials;
  for (const DeviceRow& row : UnusablePhones(list)) serials.push_back(row.serial + " " + row.state);
  EXPECT_EQ(serials, (Lines{"A offline", "C unauthorized", "D no permissions"}));
}

struct ListScreenCase {
  const char* name;
  std::vector<DeviceRow> ready;
  std::vector<DeviceRow> unusable;
  Lines screen;
};

class DeviceListScreenTest : public ::testing::TestWithParam<ListScreenCase> {};

TEST_P(DeviceListScreenTest, NamesEveryPhoneAndSaysHowToAnswer) {
  EXPECT_EQ(DeviceListScreen(GetParam().ready, GetParam().unusable), GetParam().screen);
}

std::vector<DeviceRow> ElevenPhones() {
  std::vector<DeviceRow> phones;
  for (int i = 1; i <= 11; ++i) phones.push_back({"S" + std::to_string(i), "device", i == 10 ? "" : "M"});
  return phones;
}

INSTANTIATE_TEST_SUITE_P(
    Phones, DeviceListScreenTest,
    ::testing::Values(
        // Serials padded so the models start in one column; a phone without
        // a model ends at its serial.
        ListScreenCase{
            "ReadyOnly",
            {{"emulator-5554", "device", "sdk_gphone64_x86_64"}, {"R58M123ABC", "device", ""}, {"x y", "device", "M"}},
            {},
            {"检测到 3 台可用的设备:",
             "",
             " 1. emulator-5554  sdk_gphone64_x86_64",
             " 2. R58M123ABC",
             " 3. x y            M",
             "",
             " A. 全部设备",
             "",
             "请输入设备编号; 输入 A 编译全部设备; 直接按 Enter 返回主菜单.",
             "( 1 / 2 / 3 / A )"}},
        ListScreenCase{"ReadyAndUnusable",
                       {{"FAKE0001", "device", "Pixel_7"}, {"FAKE0002", "device", "SM_S918B"}},
                       {{"R58M123ABC", "unauthorized", ""}, {"emulator-5556", "offline", ""}},
                       {"检测到 2 台可用的设备:",
                        "",
                        " 1. FAKE0001       Pixel_7",
                        " 2. FAKE0002       SM_S918B",
                        "",
                        " A. 全部设备",
                        "",
                        "以下设备暂时无法使用, 不能选择:",
                        " -  R58M123ABC     未授权",
                        "    请解锁手机屏幕, 在手机上弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.",
                        " -  emulator-5556  离线",
                        "    请拔下 USB 线再重新插上, 然后再试一次.",
                        "",
                        "请输入设备编号; 输入 A 编译全部设备; 直接按 Enter 返回主菜单.",
                        "( 1 / 2 / A )"}},
        // Two-digit numbers: the one-digit ones, the A and the marks line up
        // with them.
        ListScreenCase{"TwoDigitNumbers",
                       ElevenPhones(),
                       {{"S12", "recovery", ""}},
                       {"检测到 11 台可用的设备:",
                        "",
                        "  1. S1   M",
                        "  2. S2   M",
                        "  3. S3   M",
                        "  4. S4   M",
                        "  5. S5   M",
                        "  6. S6   M",
                        "  7. S7   M",
                        "  8. S8   M",
                        "  9. S9   M",
                        " 10. S10",
                        " 11. S11  M",
                        "",
                        "  A. 全部设备",
                        "",
                        "以下设备暂时无法使用, 不能选择:",
                        "  -  S12  处于恢复模式",
                        "     请将手机正常开机, 然后再试一次.",
                        "",
                        "请输入设备编号; 输入 A 编译全部设备; 直接按 Enter 返回主菜单.",
                        "( 1 / 2 / 3 / 4 / 5 / 6 / 7 / 8 / 9 / 10 / 11 / A )"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
  const char* adb_state;
  const char* name;
  const char* step;
};

class DescribeUnusableTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(DescribeUnusableTest, StateInChineseAndNextStep) {
  const UnusableState state = DescribeUnusable(GetParam().adb_state);
  EXPECT_EQ(state.name, GetParam().name);
  EXPECT_EQ(state.step, GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(
    AdbStates, DescribeUnusableTest,
    ::testing::Values(
        StateCase{"unauthorized",
                  "未授权",
                  "请解锁手机屏幕, 在手机上弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次."},
        StateCase{"offline", "离线", "请拔下 USB 线再重新插上, 然后再试一次."},
        StateCase{"no permissions",
                  "无权限",
                  "请为这台手机设置 udev 规则 (或将当前用户加入 plugdev 组), 然后重新插上 USB 线."},
        StateCase{"authorizing", "正在授权", "请稍等片刻, 然后再试一次."},
        StateCase{"connecting", "正在连接", "请稍等片刻, 然后再试一次."},
        StateCase{"bootloader", "处于 bootloader 模式", "请将手机正常开机, 然后再试一次."},
        StateCase{"recovery", "处于恢复模式", "请将手机正常开机, 然后再试一次."},
        StateCase{"sideload", "处于 sideload 模式", "请将手机正常开机, 然后再试一次."},
        // Named as adb names it.
        StateCase{"host", "host", "请拔下 USB 线再重新插上, 然后再试一次."},
        StateCase{"unknown", "unknown", "请拔下 USB 线再重新插上, 然后再试一次."}));

struct ResultCase {
  const char* name;
  std::size_t number;
  DeviceRow phone;
  Lines ending;
  Lines lines;
};

class PhoneResultLinesTest : public ::testing::TestWithParam<ResultCase> {};

// In a table whose serials take 13 columns and models 8.
TEST_P(PhoneResultLinesTest, NumberSerialModelThenHowItEnded) {
  const PhoneColumns columns{1, 13, 8};
  EXPECT_EQ(PhoneResultLines(GetParam().number, GetParam().phone, columns, GetParam().ending), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PhoneResultLinesTest,
    ::testing::Values(
        ResultCase{"Done", 1, {"FAKE0001", "device", "Pixel_7"}, {}, {" 1. FAKE0001       Pixel_7   编译完成"}},
        ResultCase{
            "DoneWithoutModel", 2, {"emulator-5554", "device", ""}, {}, {" 2. emulator-5554            编译完成"}},
        ResultCase{"AppsFailed",
                   3,
                   {"FAKE0002", "device", "SM_S918B"},
                   {"编译未成功: 2 个应用编译失败:", "  com.a", "  com.b"},
                   {" 3. FAKE0002       SM_S918B  编译未成功: 2 个应用编译失败:", "      com.a", "      com.b"}},
        ResultCase{"StatusAndNextStep",
                   1,
                   {"R5", "device", ""},
                   {"编译未成功 (adb 退出码 1).", "设备离线, 请拔下 USB 线再重新插上, 然后再试一次."},
                   {" 1. R5                       编译未成功 (adb 退出码 1).",
                    "    设备离线, 请拔下 USB 线再重新插上, 然后再试一次."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneColumnsTest, WidestSerialOfAllAndWidestModelOfTheReady) {
  const PhoneColumns columns = ColumnsFor(ElevenPhones(), {{"adb-R58M123ABC-XyZ12a", "offline", "Unseen_Model"}});
  EXPECT_EQ(columns.number, 2U);
  EXPECT_EQ(columns.serial, 21U);
  EXPECT_EQ(columns.model, 1U);
}

}  // namespace
