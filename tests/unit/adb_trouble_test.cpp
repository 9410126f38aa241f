// The troubles adb reports, read from its device list and its error messages.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "device/phone/adb_trouble.h"

namespace {

// Feeds canned adb text to two parsers and compares what they make of it. A device list goes whole
// through ReadDeviceList into ConnectionTrouble, which gives at most one trouble; error text goes
// in chunks to an AdbTroubleReader, whose Troubles() gives an ordered list. The cases sit in
// tables whose row names become the test names, so a name must be unique in its table and use only
// characters gtest accepts. Two further tests drive the reader by hand, for long input and for
// repeated errors.
struct ListCase {
  const char* name;
  const char* output;
  // Empty means no trouble to report, which covers a ready phone, a state such as "recovery", and
  // output without even the header. The header with no rows under it is different: that is
  // kNoDevice.
  std::optional<AdbTrouble> trouble;
};

class ConnectionTroubleTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ConnectionTroubleTest, FromTheDeviceList) {
  EXPECT_EQ(ConnectionTrouble(ReadDeviceList(GetParam().output)), GetParam().trouble);
}

// In FirstTroubleInAdbsOrder, A is ready, B offline and C unauthorized: the ready phone does not
// hide the trouble, and B wins because its row comes before C's. DaemonJustStarted puts two lines
// before the header, which must not count as phones.
INSTANTIATE_TEST_SUITE_P(
    AdbOutputs, ConnectionTroubleTest,
    ::testing::Values(
        ListCase{"NothingAttached", "List of devices attached\n\n", AdbTrouble::kNoDevice},
        ListCase{"DaemonJustStarted",
                 "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
                 "List of devices attached\n\n",
                 AdbTrouble::kNoDevice},
        ListCase{"Unauthorized",
                 "List of devices attached\nR58M123ABC             unauthorized usb:1-1 transport_id:2\n\n",
                 AdbTrouble::kUnauthorized},
        ListCase{"Offline",
                 "List of devices attached\nemulator-5556          offline transport_id:5\n\n",
                 AdbTrouble::kOffline},
        ListCase{
            "FirstTroubleInAdbsOrder",
            "List of devices attached\nA                      device model:M transport_id:1\n"
            "B                      offline transport_id:2\nC                      unauthorized transport_id:3\n\n",
            AdbTrouble::kOffline},
        ListCase{"AllReady",
                 "List of devices attached\nA                      device model:M transport_id:1\n\n",
                 std::nullopt},
        ListCase{
            "OtherState", "List of devices attached\nA                      recovery transport_id:1\n\n", std::nullopt},
        ListCase{"AdbFailed", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  const char* name;
  const char* errors;
  // Compared as a whole, so order and number count as well as content; an empty list means the
  // text names no known trouble.
  std::vector<AdbTrouble> troubles;
};

class AdbTroubleReaderTest : public ::testing::TestWithParam<MessageCase> {};

// Fed whole, and byte by byte: a message split between chunks still counts.
TEST_P(AdbTroubleReaderTest, FromAdbsErrorMessage) {
  const std::string_view errors = GetParam().errors;
  AdbTroubleReader whole;
  whole.Feed(errors);
  EXPECT_EQ(whole.Troubles(), GetParam().troubles);
  // A second reader, because the first still holds what it found in the whole text.
  AdbTroubleReader bytewise;
  // Each view points at the loop's own `c` and is valid only during that call, so the reader has
  // to keep its own copy of whatever it joins with later bytes.
  for (char c : errors) bytewise.Feed(std::string_view(&c, 1));
  EXPECT_EQ(bytewise.Troubles(), GetParam().troubles);
}

INSTANTIATE_TEST_SUITE_P(
    AdbMessages, AdbTroubleReaderTest,
    ::testing::Values(
        MessageCase{"NoDevice", "error: no devices/emulators found\n", {AdbTrouble::kNoDevice}},
        MessageCase{"Unauthorized",
                    "error: device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\n"
                    "Try 'adb kill-server' if that seems wrong.\nOtherwise check for a confirmation dialog on your "
                    "device.\n",
                    {AdbTrouble::kUnauthorized}},
        MessageCase{"Offline", "error: device offline\n", {AdbTrouble::kOffline}},
        MessageCase{"MoreThanOne", "error: more than one device/emulator\n", {AdbTrouble::kMoreThanOne}},
        MessageCase{"WindowsLineEnd", "error: device offline\r\n", {AdbTrouble::kOffline}},
        MessageCase{"OtherError", "error: device 'X' not found\n", {}}, MessageCase{"Nothing", "", {}},
        // A phone manager's adb of another version: each client kills the
        // other's server, and the phone may drop away meanwhile.
        MessageCase{"ServerOfAnotherVersion",
                    "adb server version (41) doesn't match this client (39); killing...\n"
                    "* daemon started successfully\n",
                    {AdbTrouble::kOtherAdb}},
        MessageCase{"OldClientsWording", "adb server is out of date.  killing...\n", {AdbTrouble::kOtherAdb}},
        MessageCase{"ServerFightThenNoDevice",
                    "adb server version (40) doesn't match this client (41); killing...\n"
                    "* daemon started successfully\nerror: no devices/emulators found\n",
                    {AdbTrouble::kOtherAdb, AdbTrouble::kNoDevice}},
        MessageCase{"OtherAdbNamedFirstWhateverCameFirst",
                    "error: device offline\nadb server version (41) doesn't match this client (39); killing...\n",
                    {AdbTrouble::kOtherAdb, AdbTrouble::kOffline}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name of the parameterised fixture, since gtest registers that suite
// under the AdbMessages/ prefix.
TEST(AdbTroubleReaderTest, FindsTheMessageAfterMegabytes) {
  AdbTroubleReader reader;
  // 1 << 20 is 1,048,576 characters, fed three times without a line end, so the message starts in
  // the middle of a line of over three million characters and must still be found.
  const std::string noise(1 << 20, 'x');
  for (int i = 0; i < 3; ++i) reader.Feed(noise);
  reader.Feed("error: device off");
  reader.Feed("line\n");
  EXPECT_EQ(reader.Troubles(), std::vector<AdbTrouble>{AdbTrouble::kOffline});
}

TEST(AdbTroubleReaderTest, KeepsTheFirstTrouble) {
  AdbTroubleReader reader;
  reader.Feed("error: device offline\n");
  // The later message adds nothing: the list stays at kOffline alone. Only the server mismatch is
  // listed beside another trouble, as the table above shows.
  reader.Feed("error: no devices/emulators found\n");
  EXPECT_EQ(reader.Troubles(), std::vector<AdbTrouble>{AdbTrouble::kOffline});
}

}  // namespace
