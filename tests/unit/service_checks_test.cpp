// What a service found on the network must be before anything of it is
// used: names that no shell reads as more than a word, addresses of the
// PC's own networks, printable TXT entries.

#include "device/mdns/service_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Dots and underscores pass, and so does a single letter. A real device's instance name has to get
// through this check, so tightening it must keep these five accepted.
TEST(IsSafeInstanceNameTest, AndroidsAndOurNames) {
  for (const char* name :
       {"adb-R58M123ABC-XyZ12a", "adb-43081FDAS000VS-QXjCrW", "kestrova-7Kq2Xw9PzM", "a", "adb_serial.with.dots"}) {
    EXPECT_TRUE(mdns::IsSafeInstanceName(name)) << name;
  }
}

TEST(IsSafeInstanceNameTest, RefusesWhatAShellReads) {
  // Besides shell characters the list holds the empty name, tab and newline, and bytes above
  // ASCII, so letters of other scripts are refused too.
  for (const char* name : {"",           "adb-x;reboot",
                           "adb-x&calc", "a|b",
                           "$(reboot)",  "`id`",
                           "a b",        "a\"b",
                           "a'b",        "a<b",
                           "a>b",        "%PATH%",
                           "a^b",        "studio-g@<xeYnap/",
                           "a\\b",       "a*",
                           "a?",         "a\tb",
                           "a\nb",       "\xe6\x89\x8b\xe6\x9c\xba"}) {
    EXPECT_FALSE(mdns::IsSafeInstanceName(name)) << name;
  }
  // A DNS label holds at most 63 bytes, so 63 is the last length accepted and 64 the first
  // refused.
  EXPECT_TRUE(mdns::IsSafeInstanceName(std::string(63, 'a')));
  EXPECT_FALSE(mdns::IsSafeInstanceName(std::string(64, 'a')));
  // The explicit length 5 keeps the NUL inside the string. A check that stopped at the NUL would
  // see only "adb" and accept it.
  EXPECT_FALSE(mdns::IsSafeInstanceName(std::string("adb\0x", 5)));
}

// Addresses are numbers with the first byte highest: 0xC0A80105 is 192.168.1.5.
struct AddressCase {
  const char* name;
  std::uint32_t address;
  bool local;
};

class IsLocalAddressTest : public ::testing::TestWithParam<AddressCase> {};

// A PC on a home Wi-Fi (192.168.1.0/24), a wired office network
// (10.20.0.0/16) and a point-to-point link (/31).
const std::vector<platform::Ipv4Network> kNetworks{
    {0xC0A80164, 0xFFFFFF00}, {0x0A140A0A, 0xFFFF0000}, {0xAC100000, 0xFFFFFFFE}};

// An address is local when it shares the masked bits of one of the networks and is a host there.
// 0xC0A80205 masked with 0xFFFFFF00 gives 0xC0A80200, not the Wi-Fi's 0xC0A80100, so it is
// refused. The all-zeros and all-ones host parts are refused on the /24, but a /31 has only those
// two, so there 0xAC100001 counts as a host.
TEST_P(IsLocalAddressTest, OnlyTheHostsOfThePcsNetworks) {
  EXPECT_EQ(mdns::IsLocalAddress(GetParam().address, kNetworks), GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(PcNetworks, IsLocalAddressTest,
                         ::testing::Values(AddressCase{"PhoneOnTheWifi", 0xC0A80105, true},
                                           AddressCase{"PhoneOnTheOfficeNetwork", 0x0A14FE01, true},
                                           AddressCase{"ThePcItself", 0xC0A80164, true},
                                           AddressCase{"PointToPointPeer", 0xAC100001, true},
                                           AddressCase{"PublicAddress", 0x08080808, false},
                                           AddressCase{"NeighbouringNetwork", 0xC0A80205, false},
                                           AddressCase{"NetworkAddress", 0xC0A80100, false},
                                           AddressCase{"BroadcastAddress", 0xC0A801FF, false},
                                           AddressCase{"Nothing", 0x00000000, false},
                                           AddressCase{"MulticastGroup", 0xE00000FB, false}),
                         [](const auto& info) { return info.param.name; });

TEST(IsLocalAddressTest, ANetworkOfEveryAddressHoldsNone) {
  EXPECT_FALSE(mdns::IsLocalAddress(0x08080808, {{0x0A000001, 0}}));
  EXPECT_FALSE(mdns::IsLocalAddress(0xC0A80105, {}));
}

TEST(ReadTxtEntryTest, KeyAndValueAtTheFirstEquals) {
  using Entry = std::pair<std::string, std::string>;
  EXPECT_EQ(mdns::ReadTxtEntry("v=1"), (Entry{"v", "1"}));
  EXPECT_EQ(mdns::ReadTxtEntry("name=Pixel 7 Pro"), (Entry{"name", "Pixel 7 Pro"}));
  EXPECT_EQ(mdns::ReadTxtEntry("api=36.0"), (Entry{"api", "36.0"}));
  EXPECT_EQ(mdns::ReadTxtEntry("a=b=c"), (Entry{"a", "b=c"}));
  // An entry without "=" and one with nothing after it both read as an empty value, so callers
  // cannot tell "flag" from "flag=".
  EXPECT_EQ(mdns::ReadTxtEntry("flag"), (Entry{"flag", ""}));
  EXPECT_EQ(mdns::ReadTxtEntry("empty="), (Entry{"empty", ""}));
}

TEST(ReadTxtEntryTest, RefusesEmptyKeysAndUnprintableBytes) {
  // The last text is built with its length, 4, so that its final NUL is part of the entry and has
  // to be noticed.
  for (const std::string text : {std::string(""),
                                 std::string("=1"),
                                 std::string("name=a\nb"),
                                 std::string("name=\x1b[2J"),
                                 std::string("name=\xe6\x89\x8b"),
                                 std::string("v=1\0", 4)}) {
    EXPECT_FALSE(mdns::ReadTxtEntry(text)) << text;
  }
}

TEST(DottedAddressTest, FourDecimalBytes) {
  EXPECT_EQ(mdns::DottedAddress(0xC0A80105), "192.168.1.5");
  EXPECT_EQ(mdns::DottedAddress(0x0A000001), "10.0.0.1");
  EXPECT_EQ(mdns::DottedAddress(0xFFFFFFFF), "255.255.255.255");
}

}  // namespace
