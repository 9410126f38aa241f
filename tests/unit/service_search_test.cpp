// One search put together from the phones' answers: the services it hands
// out, what it asks next, and the hostile answers that change nothing.

#include "device/mdns/service_search.h"

#include <gtest/gtest.h>

#include <string>

#include "device/mdns/dns_message.h"
#include "dns_messages.h"

namespace {

using namespace dns_messages;
using mdns::FoundService;
using mdns::ServiceQuery;
using mdns::ServiceSearch;
using mdns::ServiceType;
using Txt = std::vector<std::pair<std::string, std::string>>;

// The PC on the home Wi-Fi, 192.168.1.100/24.
const std::vector<platform::Ipv4Network> kHomeWifi{{0xC0A80164, 0xFFFFFF00}};

constexpr char kPairing[] = "_adb-tls-pairing._tcp.local";
constexpr char kConnect[] = "_adb-tls-connect._tcp.local";
constexpr char kQrName[] = "kestrova-7Kq2Xw9PzM";
// The full name is the instance as one label in front of the service type. SRV records carry this
// form, while Ptr() is given the bare instance.
constexpr char kQrService[] = "kestrova-7Kq2Xw9PzM._adb-tls-pairing._tcp.local";

// An empty instance asks for any service of the type; a given one restricts the search to that
// name.
ServiceQuery Query(ServiceType type, std::string instance = "") { return {type, std::move(instance)}; }

void ExpectService(const FoundService& found, const std::string& instance, const std::string& address,
                   std::uint16_t port, const Txt& txt) {
  EXPECT_EQ(found.instance, instance);
  EXPECT_EQ(found.address, address);
  EXPECT_EQ(found.port, port);
  EXPECT_EQ(found.txt, txt);
}

// The questions of a query message, as names and types.
std::vector<std::pair<mdns::Name, std::uint16_t>> QuestionsOf(const std::string& query) {
  std::vector<std::pair<mdns::Name, std::uint16_t>> questions;
  // The questions start right after the 12-byte DNS header.
  std::size_t at = 12;
  // Byte 5 is the low half of the big-endian question count in bytes 4 and 5, so this helper reads
  // queries of up to 255 questions.
  for (int i = 0; i < static_cast<unsigned char>(query[5]); ++i) {
    mdns::Name name;
    // Each label is a length byte followed by that many characters, and a zero byte ends the name:
    // 5 "phone" 5 "local" 0. Compression pointers are not followed, so the query has to spell its
    // names out in full.
    while (query[at] != 0) {
      name.emplace_back(query.substr(at + 1, static_cast<unsigned char>(query[at])));
      at += 1 + static_cast<unsigned char>(query[at]);
    }
    const auto type = static_cast<std::uint16_t>((static_cast<unsigned char>(query[at + 1]) << 8) |
                                                 static_cast<unsigned char>(query[at + 2]));
    questions.emplace_back(name, type);
    // Steps over the name's zero byte, two bytes of type and two of class to the next question.
    at += 5;
  }
  return questions;
}

TEST(ServiceSearchTest, AdbdConnectServiceFromOneMessage) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  search.Take(kAdbdConnect);
  ASSERT_TRUE(search.Done());
  // The size is asserted, not just expected, because a failed ASSERT ends the test before element
  // 0 of an empty result is read.
  ASSERT_EQ(search.Complete().size(), 1u);
  const FoundService found = search.Complete()[0];
  ExpectService(found, "adb-R58M123ABC-XyZ12a", "192.168.1.5", 37539, {{"v", "1"}});
  EXPECT_EQ(found.HostPort(), "192.168.1.5:37539");
}

TEST(ServiceSearchTest, TheQrCodesPairingServiceThroughNsdManager) {
  ServiceSearch search(Query(ServiceType::kPairing, kQrName), kHomeWifi);
  search.Take(kNsdPairing);
  ASSERT_EQ(search.Complete().size(), 1u);
  ExpectService(search.Complete()[0], kQrName, "192.168.1.23", 36127, {});
}

TEST(ServiceSearchTest, AnotherNameOrTypeIsNotTheOneWanted) {
  // The same message completes a search in the test above, so here only the wanted name, and below
  // only the wanted type, can be what keeps the service out.
  ServiceSearch other_name(Query(ServiceType::kPairing, "kestrova-other"), kHomeWifi);
  other_name.Take(kNsdPairing);
  EXPECT_FALSE(other_name.Done());
  ServiceSearch other_type(Query(ServiceType::kConnect), kHomeWifi);
  other_type.Take(kNsdPairing);
  EXPECT_FALSE(other_type.Done());
}

TEST(ServiceSearchTest, AnyPairingServiceWhenNoneIsNamed) {
  // The phone's own pairing code dialog: a name of its own.
  ServiceSearch search(Query(ServiceType::kPairing), kHomeWifi);
  // The three records form a chain: the PTR names the instance, the instance's SRV gives port
  // 41234 and the host, and the host's A record gives the address. A service is complete once the
  // chain reaches an address.
  search.Take(Response({Ptr(kPairing, "adb-R58M123ABC-QXjCrW"),
                        Srv("adb-R58M123ABC-QXjCrW._adb-tls-pairing._tcp.local", 41234, "Android.local"),
                        A("Android.local", 0xC0A80105)}));
  ASSERT_EQ(search.Complete().size(), 1u);
  EXPECT_EQ(search.Complete()[0].instance, "adb-R58M123ABC-QXjCrW");
}

TEST(ServiceSearchTest, AndroidSixteensTxtEntries) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  const char* name = "adb-R58M123ABC-XyZ12a._adb-tls-connect._tcp.local";
  // The builder needs its namespace here, since plain Txt means the list of pairs declared at the
  // top of this file.
  search.Take(Response({Ptr(kConnect, "adb-R58M123ABC-XyZ12a"),
                        Srv(name, 37539, "Android.local"),
                        dns_messages::Txt(name, {"api=36", "name=Pixel 9", "v=1"}),
                        A("Android.local", 0xC0A80105)}));
  ASSERT_TRUE(search.Done());
  // The entries come back in the order they were sent, and a value may contain a blank.
  EXPECT_EQ(search.Complete()[0].txt, (Txt{{"api", "36"}, {"name", "Pixel 9"}, {"v", "1"}}));
}

TEST(ServiceSearchTest, RecordsInAnyOrderAndAcrossMessages) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  const char* name = "adb-1-aaaaaa._adb-tls-connect._tcp.local";
  // The address before the SRV that names its host, in the same message.
  search.Take(Response({A("phone.local", 0xC0A80107), Srv(name, 40000, "phone.local"), Ptr(kConnect, "adb-1-aaaaaa")}));
  EXPECT_TRUE(search.Done());

  // The PTR alone, then the SRV, then the address: each answer asks for what
  // is still missing.
  ServiceSearch stepwise(Query(ServiceType::kConnect), kHomeWifi);
  stepwise.Take(Response({Ptr(kConnect, "adb-1-aaaaaa")}));
  EXPECT_FALSE(stepwise.Done());
  auto questions = QuestionsOf(stepwise.Query());
  // The type's PTR question is still asked, so that further phones can answer, and the new
  // instance adds one question for its SRV and one for its TXT.
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0].second, mdns::kTypePtr);
  EXPECT_EQ(
      questions[1],
      (std::pair{mdns::Name{"adb-1-aaaaaa", "_adb-tls-connect", "_tcp", "local"}, std::uint16_t{mdns::kTypeSrv}}));
  EXPECT_EQ(questions[2].second, mdns::kTypeTxt);
  stepwise.Take(Response({Srv(name, 40000, "phone.local")}));
  questions = QuestionsOf(stepwise.Query());
  ASSERT_EQ(questions.size(), 3u);
  // The SRV has named the host, so the last question is now for that host's address.
  EXPECT_EQ(questions[2], (std::pair{mdns::Name{"phone", "local"}, std::uint16_t{mdns::kTypeA}}));
  stepwise.Take(Response({A("phone.local", 0xC0A80107)}));
  // No TXT record has arrived in this search. The service counts as found without one, so a
  // missing TXT must not hold it back.
  ASSERT_TRUE(stepwise.Done());
  EXPECT_EQ(stepwise.Complete()[0].HostPort(), "192.168.1.7:40000");
}

TEST(ServiceSearchTest, ANamedInstanceIsAskedForStraightAway) {
  ServiceSearch search(Query(ServiceType::kPairing, kQrName), kHomeWifi);
  const auto questions = QuestionsOf(search.Query());
  // The stepwise search above had to learn its instance from a PTR first. A name given by the
  // caller is known from the start, so the very first query can already ask about it.
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0], (std::pair{mdns::Name{"_adb-tls-pairing", "_tcp", "local"}, std::uint16_t{mdns::kTypePtr}}));
  EXPECT_EQ(questions[1].first[0], kQrName);
  // The SRV and the address answer it without any PTR.
  search.Take(Response({Srv(kQrService, 36127, "phone.local"), A("phone.local", 0xC0A80105)}));
  EXPECT_TRUE(search.Done());
}

TEST(ServiceSearchTest, TwoPhonesInOneMessage) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  // Each instance has its own host, so joining an SRV to the wrong A record would swap the
  // addresses checked below. The results are expected in the order in which the instances were
  // announced.
  search.Take(Response({Ptr(kConnect, "adb-A-111111"),
                        Ptr(kConnect, "adb-B-222222"),
                        Srv("adb-A-111111._adb-tls-connect._tcp.local", 40001, "a.local"),
                        Srv("adb-B-222222._adb-tls-connect._tcp.local", 40002, "b.local"),
                        A("a.local", 0xC0A80102),
                        A("b.local", 0xC0A80103)}));
  const auto found = search.Complete();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].HostPort(), "192.168.1.2:40001");
  EXPECT_EQ(found[1].HostPort(), "192.168.1.3:40002");
}

TEST(ServiceSearchTest, AGoodbyeWithdrawsTheService) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  search.Take(kAdbdConnect);
  ASSERT_TRUE(search.Done());
  // The last argument is a time to live of 0, which in mDNS means that the record is withdrawn.
  // The SRV and address received earlier must not keep the service alive without it.
  search.Take(Response({Ptr(kConnect, "adb-R58M123ABC-XyZ12a", 0)}));
  EXPECT_FALSE(search.Done());
}

// --- Hostile answers -----------------------------------------------------

struct HostileCase {
  const char* name;
  std::string datagram;
};

// A whole service of the pairing type with these parts.
std::string PairingService(const std::string& instance, std::uint16_t port, std::uint32_t address) {
  std::string escaped;
  // A dot inside the instance is escaped so that it does not split the label when the full name is
  // taken apart: "a.b" becomes "a\.b". The PTR below takes the instance unescaped.
  for (char c : instance) {
    if (c == '.') escaped.push_back('\\');
    escaped.push_back(c);
  }
  const std::string full = escaped + "." + kPairing;
  return Response({Ptr(kPairing, instance), Srv(full, port, "evil.local"), A("evil.local", address)});
}

class HostileAnswerTest : public ::testing::TestWithParam<HostileCase> {};

// The search names no instance, so a mismatch with a wanted name cannot be the reason for an empty
// result. What is wrong with the datagram itself has to be.
TEST_P(HostileAnswerTest, FindsNothing) {
  ServiceSearch search(Query(ServiceType::kPairing), kHomeWifi);
  search.Take(GetParam().datagram);
  EXPECT_FALSE(search.Done());
  EXPECT_TRUE(search.Complete().empty());
}

TEST_P(HostileAnswerTest, BesideThePhoneChangesNothing) {
  // The hostile answer before the phone's and after it.
  for (const bool first : {true, false}) {
    // Both orders matter: a bad answer that comes first must not take the place of the phone's
    // records, and one that comes later must not replace or add to them.
    ServiceSearch search(Query(ServiceType::kPairing), kHomeWifi);
    if (first) search.Take(GetParam().datagram);
    search.Take(kNsdPairing);
    if (!first) search.Take(GetParam().datagram);
    const auto found = search.Complete();
    ASSERT_EQ(found.size(), 1u) << first;
    ExpectService(found[0], kQrName, "192.168.1.23", 36127, {});
  }
}

// Most rows are complete services with one bad part, so each shows that this part alone is enough
// for refusal. The row with flags 0x0000 has the response bit clear, which makes it a query. The
// public address for the phone's host would block the real one if it were stored, since the first
// answer for a name stays; it must be dropped on arrival. The last row is a good message cut off
// after 100 bytes.
INSTANTIATE_TEST_SUITE_P(
    Network, HostileAnswerTest,
    ::testing::Values(HostileCase{"Semicolon", PairingService("adb-x;reboot", 5555, 0xC0A80109)},
                      HostileCase{"CommandSubstitution", PairingService("$(reboot)", 5555, 0xC0A80109)},
                      HostileCase{"Ampersand", PairingService("a&calc", 5555, 0xC0A80109)},
                      HostileCase{"Quote", PairingService("a\" b", 5555, 0xC0A80109)},
                      HostileCase{"PortZero", PairingService("adb-evil-000000", 0, 0xC0A80109)},
                      HostileCase{"PublicAddress", PairingService("adb-evil-000000", 5555, 0x08080808)},
                      HostileCase{"BroadcastAddress", PairingService("adb-evil-000000", 5555, 0xC0A801FF)},
                      HostileCase{"AQuestionNotAnAnswer",
                                  Response({Ptr(kPairing, "adb-evil-000000"),
                                            Srv("adb-evil-000000._adb-tls-pairing._tcp.local", 5555, "evil.local"),
                                            A("evil.local", 0xC0A80109)},
                                           0x0000)},
                      // The phone's own host given a public address first.
                      HostileCase{"PublicAddressForThePhonesHost", Response({A("Android_GA59MQ48.local", 0x08080808)})},
                      HostileCase{"Malformed", kNsdPairing.substr(0, 100)}),
    [](const auto& info) { return info.param.name; });

TEST(ServiceSearchTest, TheFirstAnswerForANameStays) {
  ServiceSearch search(Query(ServiceType::kPairing, kQrName), kHomeWifi);
  search.Take(kNsdPairing);
  // The later message is well formed and its address is local, so nothing but its lateness speaks
  // against it. It tries both ways to redirect the service: a new SRV for the instance and a new
  // address for the host already known.
  search.Take(Response(
      {Srv(kQrService, 5555, "evil.local"), A("evil.local", 0xC0A80109), A("Android_GA59MQ48.local", 0xC0A80109)}));
  ASSERT_EQ(search.Complete().size(), 1u);
  EXPECT_EQ(search.Complete()[0].HostPort(), "192.168.1.23:36127");
}

TEST(ServiceSearchTest, UnprintableTxtEntriesAreLeftOut) {
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  const char* name = "adb-1-aaaaaa._adb-tls-connect._tcp.local";
  // Only "v=1" survives. The first entry holds control characters, "V=2" repeats the key v, as TXT
  // keys ignore case, and the last two have no key.
  search.Take(Response({Ptr(kConnect, "adb-1-aaaaaa"),
                        Srv(name, 40000, "phone.local"),
                        dns_messages::Txt(name, {"name=\x1b]0;owned\x07", "v=1", "V=2", "=x", ""}),
                        A("phone.local", 0xC0A80107)}));
  ASSERT_TRUE(search.Done());
  EXPECT_EQ(search.Complete()[0].txt, (Txt{{"v", "1"}}));
}

TEST(ServiceSearchTest, KeepsAtMostItsInstances) {
  std::vector<RecordBytes> records;
  // The 20 instances must outnumber kMaxInstances, or the limit is never reached; raising the
  // limit beyond 20 means raising this count as well.
  for (int i = 0; i < 20; ++i) {
    const std::string instance = "adb-" + std::to_string(i) + "-aaaaaa";
    records.push_back(Ptr(kConnect, instance));
    records.push_back(Srv(instance + "." + kConnect, 40000, "phone.local"));
  }
  // One address record, sent last, completes all the instances kept, since they share a host.
  records.push_back(A("phone.local", 0xC0A80107));
  ServiceSearch search(Query(ServiceType::kConnect), kHomeWifi);
  search.Take(Response(records));
  EXPECT_EQ(search.Complete().size(), mdns::kMaxInstances);
  // The limit keeps the instances that came first and drops later ones, so a flood cannot push out
  // a phone already known.
  EXPECT_EQ(search.Complete()[0].instance, "adb-0-aaaaaa");
}

TEST(ServiceSearchTest, AnUnsafeNameWantedIsNeverFound) {
  ServiceSearch search(Query(ServiceType::kPairing, "a;b"), kHomeWifi);
  // The answer matches the wanted name exactly and its port and address are good. The name check
  // applies even to a name the caller asked for.
  search.Take(PairingService("a;b", 5555, 0xC0A80109));
  EXPECT_FALSE(search.Done());
}

}  // namespace
