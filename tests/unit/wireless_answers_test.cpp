// What adb pair and adb connect said, read from their words as the adb
// client and server of each release print them.

#include <gtest/gtest.h>

#include <string>

#include "device/phone/wireless_answers.h"

namespace {

// Runs sample output of adb through three readers and checks what each makes of it. ReadPairAnswer
// and ReadConnectAnswer sort the text into a kind and, where the phone was not reached, a cause;
// ReadPairedGuid takes the guid out of a successful pairing. The cases are tables: a struct holds
// the output and the expected result, a parameterized test checks one row, and the row's name
// becomes part of the test's name. The tests share nothing but these constants, so a new wording
// of adb needs just a new row.
struct PairCase {
  // GoogleTest puts this into the test's name, so it must be unique within its suite and made of
  // letters and digits.
  const char* name;
  const char* output;  // both streams, as they came
  PairAnswer::Kind kind;
  // Compared for kUnreachable alone; rows of another kind fill it with kUnknown.
  Unreachable why;
};

class ReadPairAnswerTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ReadPairAnswerTest, ByItsWords) {
  const PairAnswer answer = ReadPairAnswer(GetParam().output);
  EXPECT_EQ(answer.kind, GetParam().kind);
  // A cause has a meaning only when the phone was not reached. If the kind itself is wrong, the
  // check above has already failed, so nothing slips through by skipping this one.
  if (answer.kind == PairAnswer::kUnreachable) EXPECT_EQ(answer.why, GetParam().why);
}

// Short for the tables below, where it has two uses: the expected cause when adb names none, and a
// filler in rows whose cause is not compared.
constexpr auto kUnknown = Unreachable::kUnknown;

// The deciding words may stand after lines about the daemon starting, after an "error: " prefix,
// or before a carriage return, so neither the first line nor the whole text can be matched as it
// is. A failure to start the pairing client is kUnreachable even without a cause. An adb that does
// not know the command shows it in two ways, by an error or by printing its usage, and both give
// kNoPairCommand. Text that fits nothing, empty output included, is kOther.
INSTANTIATE_TEST_SUITE_P(
    AdbReleases, ReadPairAnswerTest,
    ::testing::Values(
        PairCase{"Paired",
                 "Successfully paired to 192.168.1.5:37123 [guid=adb-R58M123ABC-XyZ12a]\n",
                 PairAnswer::kPaired,
                 kUnknown},
        PairCase{"PairedAfterServerStart",
                 "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
                 "Successfully paired to [fe80::1]:37123 [guid=adb-1]\r\n",
                 PairAnswer::kPaired,
                 kUnknown},
        PairCase{"WrongCode", "Failed: Wrong password or connection was dropped.\n", PairAnswer::kWrongCode, kUnknown},
        PairCase{"WrongCodeOnNewerErrors",
                 "error: Failed: Wrong password or connection was dropped.\n",
                 PairAnswer::kWrongCode,
                 kUnknown},
        // adb 33 names no cause when it cannot reach the address.
        PairCase{"NotReached", "Failed: Unable to start pairing client.\n", PairAnswer::kUnreachable, kUnknown},
        PairCase{"NotReachedRefused",
                 "error: Failed: Unable to start pairing client. failed to connect to '192.168.1.5:37123': "
                 "Connection refused\n",
                 PairAnswer::kUnreachable,
                 Unreachable::kRefused},
        PairCase{"NotReachedTimedOut",
                 "error: Failed: Unable to start pairing client. failed to connect to '192.168.1.5:37123': "
                 "Connection timed out\n",
                 PairAnswer::kUnreachable,
                 Unreachable::kTimedOut},
        PairCase{"Adb29", "adb: unknown command pair\n", PairAnswer::kNoPairCommand, kUnknown},
        PairCase{"AdbPrintingItsUsage",
                 "Android Debug Bridge version 1.0.32\nRevision 09a0d98bebce-android\n\n -a ...\n",
                 PairAnswer::kNoPairCommand,
                 kUnknown},
        // Words of success inside a failure are no success.
        PairCase{"UnknownResponse",
                 "Failed: Successfully paired but server returned unknown response=\x03\n",
                 PairAnswer::kOther,
                 kUnknown},
        PairCase{"AddressNotParsed",
                 "Failed to parse address for pairing: bad port number '0x1'\n",
                 PairAnswer::kOther,
                 kUnknown},
        PairCase{
            "OtherAdbServer",
            "adb server version (41) doesn't match this client (39); killing...\nerror: cannot connect to daemon\n",
            PairAnswer::kOther,
            kUnknown},
        PairCase{"Nothing", "", PairAnswer::kOther, kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

// The guid the phone's connect service is advertised under, only in the
// form adb gives it.
struct GuidCase {
  const char* name;
  const char* output;
  // Empty where no guid may be taken from the output.
  const char* guid;
};

class PairedGuidTest : public ::testing::TestWithParam<GuidCase> {};

TEST_P(PairedGuidTest, FromTheSuccessLine) { EXPECT_EQ(ReadPairedGuid(GetParam().output), GetParam().guid); }

// A guid that breaks the form is dropped whole, not shortened to its good part: "adb-1;reboot"
// gives nothing, not "adb-1". The same holds for a blank inside, a missing closing bracket, and a
// name longer than the 63 bytes DNS allows a label. An empty result does not mean that pairing
// failed, since the success line without a guid gives one too. The last row has a well-formed guid
// on a failure line, and it must be ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, PairedGuidTest,
    ::testing::Values(
        GuidCase{"Adb33",
                 "Successfully paired to 192.168.1.5:37123 [guid=adb-R58M123ABC-XyZ12a]\n",
                 "adb-R58M123ABC-XyZ12a"},
        GuidCase{"CarriageReturn", "Successfully paired to 192.168.1.5:37123 [guid=adb-1-a]\r\n", "adb-1-a"},
        GuidCase{"NoGuid", "Successfully paired to 192.168.1.5:37123\n", ""},
        GuidCase{"Unclosed", "Successfully paired to 192.168.1.5:37123 [guid=adb-1\n", ""},
        GuidCase{"Empty", "Successfully paired to 192.168.1.5:37123 [guid=]\n", ""},
        GuidCase{"Metacharacters", "Successfully paired to 192.168.1.5:37123 [guid=adb-1;reboot]\n", ""},
        GuidCase{"Blank", "Successfully paired to 192.168.1.5:37123 [guid=adb 1]\n", ""},
        GuidCase{
            "LongerThanALabel",
            "Successfully paired to 1.2.3.4:5 [guid=adb-0123456789012345678901234567890123456789012345678901234567890]\n",
            ""},
        GuidCase{"NotPaired", "Failed: Wrong password or connection was dropped. [guid=adb-1-a]\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ConnectCase {
  const char* name;
  const char* output;
  ConnectAnswer::Kind kind;
  // Compared for kUnreachable alone, as in PairCase.
  Unreachable why;
};

class ReadConnectAnswerTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ReadConnectAnswerTest, ByItsWords) {
  const ConnectAnswer answer = ReadConnectAnswer(GetParam().output);
  EXPECT_EQ(answer.kind, GetParam().kind);
  // The cause is left unchecked for the other kinds, where the table holds a filler.
  if (answer.kind == ConnectAnswer::kUnreachable) EXPECT_EQ(answer.why, GetParam().why);
}

// "already connected to" contains "connected to", so the two must be told apart with care for the
// longer one. An unreached phone is reported as "failed to", "cannot" or "unable to connect to",
// with or without quotes around the address, and all give kUnreachable. "No route to host" counts
// as kTimedOut. On Windows the number in brackets decides, 10061 for refused and 10060 for timed
// out, as the words around it vary. The ServerGone row also says "cannot connect to" and
// "Connection refused", yet is kOther, because the address is the daemon's.
INSTANTIATE_TEST_SUITE_P(
    AdbReleases, ReadConnectAnswerTest,
    ::testing::Values(
        ConnectCase{"Connected", "connected to 192.168.1.5:41234\n", ConnectAnswer::kConnected, kUnknown},
        ConnectCase{"ConnectedAfterServerStart",
                    "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
                    "connected to [fe80::1]:41234\r\n",
                    ConnectAnswer::kConnected,
                    kUnknown},
        ConnectCase{
            "AlreadyConnected", "already connected to 192.168.1.5:41234\n", ConnectAnswer::kAlreadyConnected, kUnknown},
        ConnectCase{
            "NotTrusted", "failed to authenticate to 192.168.1.5:41234\n", ConnectAnswer::kNotAuthenticated, kUnknown},
        ConnectCase{"RefusedPosix",
                    "failed to connect to '192.168.1.5:41234': Connection refused\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kRefused},
        ConnectCase{"TimedOutPosix",
                    "failed to connect to '192.168.1.5:41234': Connection timed out\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kTimedOut},
        ConnectCase{"NoRoutePosix",
                    "failed to connect to '10.0.0.9:41234': No route to host\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kTimedOut},
        // Windows gives its message in the system's language, its number always.
        ConnectCase{"RefusedWindows",
                    "cannot connect to 192.168.1.5:41234: 由于目标计算机积极拒绝，无法连接。 (10061)\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kRefused},
        ConnectCase{"TimedOutWindows",
                    "cannot connect to 192.168.1.5:41234: A connection attempt failed because the connected party did "
                    "not properly respond after a period of time, or established connection failed because connected "
                    "host has failed to respond. (10060)\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kTimedOut},
        ConnectCase{
            "FailedWithoutCause", "failed to connect to 192.168.1.5:41234\n", ConnectAnswer::kUnreachable, kUnknown},
        ConnectCase{"Adb29Unable",
                    "unable to connect to 192.168.1.5:41234: Connection refused\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kRefused},
        ConnectCase{"NewerErrors",
                    "error: failed to connect to '192.168.1.5:41234': Connection refused\n",
                    ConnectAnswer::kUnreachable,
                    Unreachable::kRefused},
        // adb's own server, not the phone, could not be reached.
        ConnectCase{"ServerGone",
                    "error: cannot connect to daemon at tcp:5037: Connection refused\n",
                    ConnectAnswer::kOther,
                    kUnknown},
        ConnectCase{"Nothing", "", ConnectAnswer::kOther, kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
