// The address and code typed for wireless debugging: only the forms that
// can go onto a command line as they stand are taken.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/screens/wireless_input.h"

namespace {

// Checks how typed lines become the address and pairing code for wireless debugging.
// ReadWirelessAddress and ReadPairingCode return the cleaned text, or nothing if the line has any
// other form; PortOutOfRange tells whether the port's value is the one thing wrong with an
// address. Each has a table of typed lines and a parameterized test that checks one row. Many
// refused rows hold characters that a shell would act on, so loosening a reader shows up here
// first.
struct AddressCase {
  const char* name;
  // A std::string and not a C string, as one row holds a NUL byte and others are built at 100000
  // characters.
  std::string line;
  // What is handed on, after blanks are cut and full-width forms replaced; nullopt for a refused
  // line.
  std::optional<std::string> taken;
};

class ReadWirelessAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ReadWirelessAddressTest, TakesOnlyAnAddressAndPort) {
  EXPECT_EQ(ReadWirelessAddress(GetParam().line), GetParam().taken);
}

// Sets the line typed apart from the address expected, as the two differ where blanks or
// full-width characters were typed.
AddressCase Taken(const char* name, std::string line, std::string address) {
  return {name, std::move(line), std::move(address)};
}
// Keeps nullopt out of the table, so a row reads as taken or refused at its start.
AddressCase Refused(const char* name, std::string line) { return {name, std::move(line), std::nullopt}; }

INSTANTIATE_TEST_SUITE_P(
    Typed, ReadWirelessAddressTest,
    ::testing::Values(
        Taken("Ipv4", "192.168.1.5:37123", "192.168.1.5:37123"),
        Taken("BlanksAround", "  192.168.1.5:37123   ", "192.168.1.5:37123"), Taken("Bounds", "0.0.0.0:1", "0.0.0.0:1"),
        Taken("Top", "255.255.255.255:65535", "255.255.255.255:65535"),
        Taken("Ipv6", "[fe80::1c2d:3e4f:5a6b:7c8d]:41234", "[fe80::1c2d:3e4f:5a6b:7c8d]:41234"),
        Taken("Ipv6Loopback", "[::1]:5555", "[::1]:5555"),
        Taken("Ipv6Full", "[2001:DB8:0:0:8:800:200C:417A]:5555", "[2001:DB8:0:0:8:800:200C:417A]:5555"),
        Refused("Empty", ""), Refused("NoPort", "192.168.1.5"), Refused("EmptyPort", "192.168.1.5:"),
        Refused("PortZero", "192.168.1.5:0"), Refused("PortTooBig", "192.168.1.5:65536"),
        Refused("PortLeadingZero", "192.168.1.5:05555"), Refused("PortSigned", "192.168.1.5:+5555"),
        Refused("PartTooBig", "192.168.1.256:5555"), Refused("PartLeadingZero", "192.168.01.5:5555"),
        Refused("OctalLooking", "010.0.0.1:5555"), Refused("ThreeParts", "192.168.1:5555"),
        Refused("FiveParts", "1.2.3.4.5:5555"), Refused("EmptyPart", "192..1.5:5555"),
        Refused("OnePart", "3232235781:5555"), Refused("HexPart", "0xc0.168.1.5:5555"),
        Refused("HostName", "localhost:5555"), Refused("MdnsName", "adb-R58M123ABC-XyZ12a._adb-tls-connect._tcp:5555"),
        Refused("Ipv6Bare", "fe80::1:5555"), Refused("Ipv6TwoGaps", "[1::2::3]:5555"),
        Refused("Ipv6NineGroups", "[1:2:3:4:5:6:7:8:9]:5555"), Refused("Ipv6SevenGroups", "[1:2:3:4:5:6:7]:5555"),
        Refused("Ipv6GapAndEight", "[1:2:3:4::5:6:7:8]:5555"), Refused("Ipv6LongGroup", "[12345::1]:5555"),
        Refused("Ipv6Zone", "[fe80::1%eth0]:5555"), Refused("Ipv6Empty", "[]:5555"),
        Refused("Ipv6Dangling", "[1:2:3:4:5:6:7:]:5555"), Refused("BlankInside", "192.168.1.5 :5555"),
        Refused("TabAround", "\t192.168.1.5:5555"), Refused("Semicolon", "192.168.1.5:5555;calc"),
        Refused("Ampersand", "192.168.1.5:5555&calc"), Refused("AmpersandInside", "192.168.1.5&calc:5555"),
        Refused("Pipe", "192.168.1.5:5555|calc"), Refused("DoubleQuotes", "\"192.168.1.5:5555\""),
        Refused("SingleQuotes", "'192.168.1.5:5555'"), Refused("Percent", "%COMSPEC%:5555"),
        Refused("Caret", "192.168.1.5:55^55"), Refused("Redirection", "192.168.1.5:5555>out"),
        Refused("Dollar", "$(reboot):5555"), Refused("Backquote", "`reboot`:5555"),
        Refused("Newline", "192.168.1.5:5555\nreboot"), Refused("CarriageReturn", "192.168.1.5:5555\r"),
        Refused("Nul", std::string("192.168.1.5:5555\0x", 18)),
        // Chinese input methods type full-width forms: read as their ASCII ones.
        Taken("FullWidthDigits", "\xef\xbc\x91\xef\xbc\x99\xef\xbc\x92.168.1.5:5555", "192.168.1.5:5555"),
        Taken("FullWidthColon",
              "192.168.1.5\xef\xbc\x9a"
              "37123",
              "192.168.1.5:37123"),
        Taken("FullWidthFullStops",
              "192\xef\xbc\x8e"
              "168\xef\xbc\x8e"
              "1\xef\xbc\x8e"
              "5:5555",
              "192.168.1.5:5555"),
        Taken("IdeographicSpaceAround",
              "\xe3\x80\x80"
              "192.168.1.5:5555\xe3\x80\x80",
              "192.168.1.5:5555"),
        Refused("FullWidthAmpersand",
                "192.168.1.5:5555\xef\xbc\x86"
                "calc"),
        Refused("IdeographicFullStop",
                "192\xe3\x80\x82"
                "168.1.5:5555"),
        Refused("VeryLong", std::string(100000, '1') + ".0.0.1:5555"),
        Refused("VeryLongPort", "192.168.1.5:" + std::string(100000, '5'))),
    [](const auto& info) { return std::string(info.param.name); });

struct PortCase {
  const char* name;
  std::string line;
  // True if the port is a plain number outside 1 to 65535 and the rest of the line is in order.
  bool out_of_range;
};

class PortOutOfRangeTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortOutOfRangeTest, TellsAPortOutOfItsRangeFromAnyOtherFault) {
  EXPECT_EQ(PortOutOfRange(GetParam().line), GetParam().out_of_range);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, PortOutOfRangeTest,
    ::testing::Values(PortCase{"AboveTheTop", "127.0.0.1:99999", true}, PortCase{"JustAbove", "192.168.1.5:65536", true},
                      PortCase{"Zero", "192.168.1.5:0", true}, PortCase{"Ipv6", "[::1]:70000", true},
                      PortCase{"FullWidth", "127.0.0.1\xef\xbc\x9a" "99999", true},
                      PortCase{"ManyDigits", "192.168.1.5:" + std::string(100, '5'), true},
                      PortCase{"InRange", "192.168.1.5:65535", false}, PortCase{"NoPort", "192.168.1.5:", false},
                      PortCase{"LeadingZero", "192.168.1.5:05555", false},
                      PortCase{"NotDigits", "192.168.1.5:55a", false}, PortCase{"BadHost", "192.168.1.256:99999", false},
                      PortCase{"NoColon", "482915", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodeCase {
  const char* name;
  std::string line;
  // The six digits as text, since a number would lose the leading zeros of a code such as 000000.
  std::optional<std::string> taken;
};

class ReadPairingCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ReadPairingCodeTest, TakesOnlySixDigits) { EXPECT_EQ(ReadPairingCode(GetParam().line), GetParam().taken); }

// Unlike in an address, blanks inside are dropped here, and the digits are counted afterwards:
// "482 915" is taken, "482 9150" still has seven and is refused. That covers the blank and the
// ideographic space; a tab or a line end refuses the line. Full-width digits come back as ASCII,
// but digits of another script, such as Arabic-Indic, are refused, so a test for "any digit" in
// the Unicode sense would be too wide.
INSTANTIATE_TEST_SUITE_P(
    Typed, ReadPairingCodeTest,
    ::testing::Values(CodeCase{"SixDigits", "482915", "482915"}, CodeCase{"Zeros", "000000", "000000"},
                      CodeCase{"BlanksAround", "  482915 ", "482915"}, CodeCase{"Empty", "", std::nullopt},
                      CodeCase{"Five", "48291", std::nullopt}, CodeCase{"Seven", "4829150", std::nullopt},
                      // As some phones show it, in threes.
                      CodeCase{"BlankInside", "482 915", "482915"},
                      CodeCase{"BlanksBetweenEach", " 4 8 2 9 1 5 ", "482915"},
                      CodeCase{"IdeographicSpaceInside", "482\xe3\x80\x80" "915", "482915"},
                      CodeCase{"BlanksAndSeven", "482 9150", std::nullopt}, CodeCase{"Letters", "48291a", std::nullopt},
                      CodeCase{"Semicolon", "482915;reboot", std::nullopt},
                      CodeCase{"Ampersand", "482915&calc", std::nullopt}, CodeCase{"Pipe", "|48291", std::nullopt},
                      CodeCase{"Quotes", "\"48291\"", std::nullopt}, CodeCase{"Percent", "%PATH%", std::nullopt},
                      CodeCase{"Caret", "48^915", std::nullopt}, CodeCase{"Newline", "482915\n", std::nullopt},
                      CodeCase{"Tab", "482915\t", std::nullopt},
                      CodeCase{"FullWidthDigits",
                               "\xef\xbc\x94\xef\xbc\x98\xef\xbc\x92\xef\xbc\x99\xef\xbc\x91\xef\xbc\x95",
                               "482915"},
                      CodeCase{"IdeographicSpaceAround",
                               "\xe3\x80\x80"
                               "482915\xe3\x80\x80",
                               "482915"},
                      CodeCase{"FullWidthSemicolon", "482915\xef\xbc\x9breboot", std::nullopt},
                      CodeCase{"ArabicIndicDigits", "\xd9\xa4\xd9\xa8\xd9\xa2\xd9\xa9\xd9\xa1\xd9\xa5", std::nullopt},
                      CodeCase{"VeryLong", std::string(100000, '4'), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
