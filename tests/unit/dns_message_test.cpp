// DNS messages: the question built byte for byte, the answers of the
// phones' responders read whole, and every malformed or hostile form
// refused as a whole.

#include "device/mdns/dns_message.h"

#include <gtest/gtest.h>

#include <string>

#include "dns_messages.h"

namespace {

using mdns::Name;
using mdns::ReadMessage;
using mdns::Record;

// Checks DNS messages in both directions: BuildQuery's bytes against a literal, and ReadMessage's
// records against captured, generated and damaged messages. The expected query is a 12-byte header
// with a question count of 1, then the labels with their length bytes, type 12 (PTR) and class
// 0x8001, whose top bit asks for a unicast answer. Damaged input comes from Patched, which alters
// a known message in place, or from WithRecords, which puts raw bytes behind a valid header.
// ReadMessage either returns a whole message or nothing, so the tests assert on the result before
// they look at its records.
TEST(BuildQueryTest, AsksForUnicastAnswersWithIdZero) {
  const std::string query = mdns::BuildQuery({{{"_adb-tls-pairing", "_tcp", "local"}, mdns::kTypePtr}});
  EXPECT_EQ(query,
            std::string("\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00"
                        "\x10_adb-tls-pairing\x04_tcp\x05local\x00"
                        "\x00\x0c\x80\x01",
                        45));
}

TEST(BuildQueryTest, ReadsBackAsAQuestionMessage) {
  const std::string query = mdns::BuildQuery(
      {{{"_adb-tls-connect", "_tcp", "local"}, mdns::kTypePtr}, {{"Android_GA59MQ48", "local"}, mdns::kTypeA}});
  const auto message = ReadMessage(query);
  ASSERT_TRUE(message);
  EXPECT_FALSE(message->response);
  // Questions are parsed but not returned as records, so a message made only of questions is valid
  // and empty.
  EXPECT_TRUE(message->records.empty());
  EXPECT_EQ(query[5], 2);  // two questions
}

TEST(BuildQueryTest, KeepsAtMostItsQuestions) {
  // Forty questions are meant to exceed kMaxQuestions, so the surplus has to be dropped.
  const std::vector<mdns::Question> many(40, mdns::Question{{"host", "local"}, mdns::kTypeA});
  const std::string query = mdns::BuildQuery(many);
  EXPECT_EQ(static_cast<unsigned char>(query[5]), mdns::kMaxQuestions);
  // Each question takes 16 bytes: 1 + 4 for "host", 1 + 5 for "local", the final zero, and 4 for
  // type and class. Names are written in full each time, without compression. Checking the size as
  // well as the count shows that the header and the body were cut to the same number.
  EXPECT_EQ(query.size(), 12 + mdns::kMaxQuestions * (1 + 4 + 1 + 5 + 1 + 4));
}

TEST(ReadMessageTest, AdbdThroughMdnsdWithCompressedNames) {
  const auto message = ReadMessage(dns_messages::kAdbdConnect);
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->response);
  // One answer and three additional records are returned as one list in message order, and the
  // echoed question is not among them.
  ASSERT_EQ(message->records.size(), 4u);
  const Record& ptr = message->records[0];
  EXPECT_EQ(ptr.type, mdns::kTypePtr);
  EXPECT_EQ(ptr.name, (Name{"_adb-tls-connect", "_tcp", "local"}));
  EXPECT_EQ(ptr.target, (Name{"adb-R58M123ABC-XyZ12a", "_adb-tls-connect", "_tcp", "local"}));
  EXPECT_EQ(ptr.ttl, 10u);
  const Record& srv = message->records[1];
  EXPECT_EQ(srv.type, mdns::kTypeSrv);
  // The SRV's name is a pointer to 57, where the instance label is followed by another pointer to
  // 12. Equality with the PTR's target shows that chained pointers are followed.
  EXPECT_EQ(srv.name, ptr.target);
  // The port is in network byte order: 0x92A3 is 37539.
  EXPECT_EQ(srv.port, 37539);
  EXPECT_EQ(srv.target, (Name{"Android", "local"}));
  const Record& txt = message->records[2];
  EXPECT_EQ(txt.type, mdns::kTypeTxt);
  EXPECT_EQ(txt.strings, std::vector<std::string>{"v=1"});
  const Record& a = message->records[3];
  EXPECT_EQ(a.type, mdns::kTypeA);
  EXPECT_EQ(a.name, (Name{"Android", "local"}));
  EXPECT_EQ(a.address, 0xC0A80105u);
}

TEST(ReadMessageTest, NsdAdvertiserPassesOverAaaaAndNsec) {
  const auto message = ReadMessage(dns_messages::kNsdPairing);
  ASSERT_TRUE(message);
  // The message holds six records. AAAA and NSEC are skipped without failing the rest, which
  // leaves PTR, TXT, SRV and A at indexes 0 to 3.
  ASSERT_EQ(message->records.size(), 4u);
  EXPECT_EQ(message->records[0].target[0], "kestrova-7Kq2Xw9PzM");
  // The TXT data is a single zero length byte, which reads as one empty string and not as an empty
  // list.
  EXPECT_EQ(message->records[1].strings, std::vector<std::string>{""});
  EXPECT_EQ(message->records[2].port, 36127);
  EXPECT_EQ(message->records[2].target, (Name{"Android_GA59MQ48", "local"}));
  EXPECT_EQ(message->records[2].ttl, 120u);
  EXPECT_EQ(message->records[3].address, 0xC0A80117u);
}

TEST(ReadMessageTest, SeveralAnswersInOneMessage) {
  using namespace dns_messages;
  const auto message = ReadMessage(Response({Ptr("_adb-tls-connect._tcp.local", "adb-A-111111"),
                                             Ptr("_adb-tls-connect._tcp.local", "adb-B-222222"),
                                             Srv("adb-A-111111._adb-tls-connect._tcp.local", 40001, "a.local"),
                                             Srv("adb-B-222222._adb-tls-connect._tcp.local", 40002, "b.local"),
                                             A("a.local", 0x0A000002),
                                             A("b.local", 0x0A000003)}));
  ASSERT_TRUE(message);
  ASSERT_EQ(message->records.size(), 6u);
  EXPECT_EQ(message->records[1].target[0], "adb-B-222222");
  EXPECT_EQ(message->records[3].port, 40002);
  EXPECT_EQ(message->records[5].address, 0x0A000003u);
}

TEST(ReadMessageTest, BytesAfterTheLastRecordAreIgnored) {
  EXPECT_TRUE(ReadMessage(dns_messages::kAdbdConnect + std::string("\x00\x00\x00", 3)));
}

// A copy of the adbd message with bytes from `offset` replaced.
std::string Patched(std::size_t offset, std::string_view bytes) {
  std::string message = dns_messages::kAdbdConnect;
  // The replacement has the same length as what it covers, so the offsets noted beside
  // kAdbdConnect still hold. A patch that contains a zero byte would need an explicit length,
  // since a plain literal ends at it.
  message.replace(offset, bytes.size(), bytes);
  return message;
}

std::string WithRecords(std::uint16_t count, const std::string& records) {
  // The first six bytes are ID 0, flags 0x8400 and no questions. The answer count and two empty
  // section counts follow, so the given records start at offset 12, which the pointers in
  // PointerLoop rely on.
  std::string out("\x00\x00\x84\x00\x00\x00", 6);
  dns_messages::PutShort(out, count);
  out += std::string(4, '\0');
  return out + records;
}

std::string ManyARecords(int count) {
  std::vector<dns_messages::RecordBytes> records;
  for (int i = 0; i < count; ++i) records.push_back(dns_messages::A("h.local", 0x0A000001));
  return dns_messages::Response(records);
}

struct MalformedCase {
  const char* name;
  std::string bytes;
};

class MalformedMessageTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedMessageTest, IsRefusedWhole) { EXPECT_FALSE(ReadMessage(GetParam().bytes)); }

// Most rows change one thing in a valid message. At 92 the SRV length goes from 16 to 18, two
// bytes more than its target uses. At 99 the label byte 0x07 becomes 0x47, whose top bits 01 mark
// neither a plain label nor a pointer. At 121 a TXT string claims 9 bytes in a 4-byte record. The
// 9000 zeros would be ignored as trailing bytes, so that row tests the size limit alone.
INSTANTIATE_TEST_SUITE_P(
    Hostile, MalformedMessageTest,
    ::testing::Values(
        MalformedCase{"Empty", ""}, MalformedCase{"ShortHeader", std::string("\x00\x00\x84\x00\x00\x00\x00\x01", 8)},
        MalformedCase{"CutShort", dns_messages::kAdbdConnect.substr(0, 140)},
        MalformedCase{"CutInsideAName", dns_messages::kAdbdConnect.substr(0, 70)},
        MalformedCase{"MoreRecordsThanSent", Patched(11, std::string("\x04", 1))},
        // The PTR's name pointing at itself (offset 45).
        MalformedCase{"PointerToItself", Patched(45, "\xc0\x2d")},
        // The SRV's target pointing ahead, to the TXT's name.
        MalformedCase{"PointerForward", Patched(107, "\xc0\x6d")},
        MalformedCase{"PointerOutOfTheMessage", Patched(45, "\xff\xff")},
        MalformedCase{"PointerCutOff", dns_messages::kAdbdConnect.substr(0, 46)},
        // Two names pointing at each other: "a" at 12 on to 16, "b" at 16
        // back to 12. The pointer forward is refused.
        MalformedCase{"PointerLoop",
                      WithRecords(1, std::string("\x01"
                                                 "a"
                                                 "\xc0\x10"
                                                 "\x01"
                                                 "b"
                                                 "\xc0\x0c"
                                                 "\x00\x01\x00\x01\x00\x00\x00\x0a\x00\x04\x0a\x00\x00\x01",
                                                 22))},
        MalformedCase{"ReservedLabelKind", Patched(99, "\x47")}, MalformedCase{"ALongerThanFour", Patched(136, "\x05")},
        MalformedCase{"SrvDataLongerThanItsTarget", Patched(92, "\x12")},
        MalformedCase{"TxtStringOverItsRecord", Patched(121, "\x09")},
        MalformedCase{"TooManyRecords", ManyARecords(static_cast<int>(mdns::kMaxRecords) + 1)},
        MalformedCase{"LargerThanAnyDatagram", dns_messages::kAdbdConnect + std::string(9000, '\0')}),
    [](const auto& info) { return info.param.name; });

// The counterpart of TooManyRecords: exactly kMaxRecords is accepted in full, and one more refuses
// the message.
TEST(ReadMessageTest, KeepsAsManyRecordsAsItMay) {
  const auto message = ReadMessage(ManyARecords(static_cast<int>(mdns::kMaxRecords)));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->records.size(), mdns::kMaxRecords);
}

TEST(ReadMessageTest, NameOf255BytesIsTheLongest) {
  // Labels of 63, 63, 63 and 61 bytes with their length bytes and the final
  // zero: 255 bytes; one more byte in the last label is one too many.
  for (const std::size_t last : {61, 62}) {
    std::string name;
    for (const std::size_t size : {std::size_t{63}, std::size_t{63}, std::size_t{63}, last}) {
      name += static_cast<char>(size) + std::string(size, 'x');
    }
    name.push_back('\0');
    const std::string message =
        WithRecords(1, name + std::string("\x00\x01\x00\x01\x00\x00\x00\x0a\x00\x04\x0a\x00\x00\x01", 14));
    // 64 + 64 + 64 + 62 + 1 is 255 and passes. A last label of 62 is still a legal label, so only
    // the total of 256 can cause the refusal.
    EXPECT_EQ(ReadMessage(message).has_value(), last == 61) << last;
  }
}

// Unlike surplus records, surplus TXT strings do not refuse the message: the first kMaxTxtStrings
// are kept and the others dropped.
TEST(ReadMessageTest, KeepsTheFirstTxtStringsOnly) {
  std::vector<std::string> strings;
  for (int i = 0; i < 40; ++i) strings.push_back("k" + std::to_string(i) + "=v");
  const auto message = ReadMessage(dns_messages::Response({dns_messages::Txt("x._tcp.local", strings)}));
  ASSERT_TRUE(message);
  ASSERT_EQ(message->records.size(), 1u);
  EXPECT_EQ(message->records[0].strings.size(), mdns::kMaxTxtStrings);
  EXPECT_EQ(message->records[0].strings[0], "k0=v");
}

TEST(SameNameTest, LettersCompareWithoutCase) {
  EXPECT_TRUE(mdns::SameName({"ADB-x", "_TCP", "Local"}, {"adb-X", "_tcp", "local"}));
  // A name that is only a prefix of the other is not the same name, so the number of labels has to
  // match too.
  EXPECT_FALSE(mdns::SameName({"adb-x", "_tcp"}, {"adb-x", "_tcp", "local"}));
  EXPECT_FALSE(mdns::SameName({"adb-x"}, {"adb-y"}));
}

}  // namespace
