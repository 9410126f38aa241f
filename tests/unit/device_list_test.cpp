// `adb devices -l` as adb prints it: each row's serial, state and model, the
// phones ready and those adb cannot use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/phone/device_list.h"

namespace {

// The line is a single row without the header or line end, which the test adds. An empty model
// means that the row has no model field.
struct RowCase {
  const char* name;
  const char* line;
  const char* serial;
  const char* state;
  const char* model;
};

class ReadRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadRowTest, TakesSerialStateAndModel) {
  // Rows count only below the header, so it is put in front; the empty line after the row is how
  // adb ends its list and must not become a second row.
  const DeviceList list = ReadDeviceList(std::string("List of devices attached\n") + GetParam().line + "\n\n");
  // Stops the test here if no row was read, since the checks below index the first one.
  ASSERT_EQ(list.rows.size(), 1U);
  EXPECT_EQ(list.rows[0].serial, GetParam().serial);
  EXPECT_EQ(list.rows[0].state, GetParam().state);
  EXPECT_EQ(list.rows[0].model, GetParam().model);
}

// Splitting at the first blank or the first state word would not do: "my phone 2" has blanks in
// its serial, and "device offline 7" consists of state words before the real state, unauthorized.
// Nor can a colon alone mark a field, as "localhost:5555" is a serial. The padding may shrink to
// one space after a long serial, or be a tab in the short listing. "no permissions" is a state of
// two words, and the explanation after it is dropped. The model comes from the model: field and
// not from product: or device:, which may differ from it.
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
  // The two daemon lines come before the header and give no rows. Serials and transport ids are
  // both out of order here, so sorting by either would show.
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
  // Keeps only the rows in state device: THIRD drops out and the other two stay in adb's order,
  // not in that of their names.
  const std::vector<DeviceRow> ready = ReadyPhones(list);
  ASSERT_EQ(ready.size(), 2U);
  EXPECT_EQ(ready[0].serial, "SECOND");
  EXPECT_EQ(ready[1].serial, "FIRST");
}

TEST(ReadDeviceListTest, NothingAttached) {
  // The header alone is a valid list of no phones. This is the difference that listed carries: adb
  // answered and found none, as against adb giving no list at all.
  const DeviceList list = ReadDeviceList("List of devices attached\n\n");
  EXPECT_TRUE(list.listed);
  EXPECT_TRUE(list.rows.empty());
}

TEST(ReadDeviceListTest, NoListWhenAdbFailed) {
  // None of these has the header line, so listed stays false and their text is not taken for rows.
  // The output is added to each message to tell which of the three failed.
  for (const char* output : {"", "error: cannot connect to daemon\n", "adb: usage: unknown command devices\n"}) {
    const DeviceList list = ReadDeviceList(output);
    EXPECT_FALSE(list.listed) << output;
    EXPECT_TRUE(list.rows.empty()) << output;
  }
}

using Lines = std::vector<std::string>;

TEST(ReadDeviceListTest, UnusablePhonesAreTheOthersInAdbsOrder) {
  // B is the one ready phone, placed between the others to show that the rest close up in order.
  // D's row has an explanation and a link after its state, neither of which may reach the state.
  const DeviceList list = ReadDeviceList(
      "List of devices attached\n"
      "A                      offline transport_id:1\n"
      "B                      device model:M transport_id:2\n"
      "C                      unauthorized transport_id:3\n"
      "D                      no permissions (user in plugdev group); see [http://x] transport_id:4\n\n");
  std::vector<std::string> serials;
  // Serial and state are joined so that one comparison checks order, selection and state together.
  for (const DeviceRow& row : UnusablePhones(list)) serials.push_back(row.serial + " " + row.state);
  EXPECT_EQ(serials, (Lines{"A offline", "C unauthorized", "D no permissions"}));
}

}  // namespace
