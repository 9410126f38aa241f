#pragma once

// DNS messages as multicast DNS carries them (RFC 1035 with RFC 6762's
// bits), built and read by plain functions of bytes. The reader takes what
// anyone on the network may send: every length is checked against the
// message, each compression pointer in a name must point below the
// labels read before it (so no loop), and it keeps at most kMaxRecords records; whatever breaks a
// rule makes the whole message unread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mdns {

// A name as its labels, "_adb-tls-pairing._tcp.local" as
// {"_adb-tls-pairing", "_tcp", "local"}. A label may hold any byte but
// none is empty; an instance's label may well hold dots and blanks.
using Name = std::vector<std::string>;

// ASCII letters compare without case, as DNS compares names.
bool SameName(const Name& a, const Name& b);

enum RecordType : std::uint16_t {
  kTypeA = 1,
  kTypePtr = 12,
  kTypeTxt = 16,
  kTypeSrv = 33,
};

struct Question {
  Name name;
  std::uint16_t type = kTypePtr;
};

// A question message for multicast DNS: ID 0, class IN with the top bit set
// (RFC 6762's QU bit: answer straight to the asker), at most
// kMaxQuestions questions (the rest are left out).
std::string BuildQuery(const std::vector<Question>& questions);

// One record of the answer, authority or additional section, of a type read
// here; records of other types (AAAA, NSEC, …) are passed over.
struct Record {
  Name name;
  std::uint16_t type = 0;
  std::uint32_t ttl = 0;             // 0: a goodbye, the record is withdrawn
  Name target;                       // PTR: the instance's full name; SRV: the host
  std::uint16_t port = 0;            // SRV
  std::uint32_t address = 0;         // A, host order
  std::vector<std::string> strings;  // TXT, at most kMaxTxtStrings
};

struct Message {
  std::uint16_t id = 0;
  bool response = false;
  std::vector<Record> records;
};

inline constexpr std::size_t kMaxMessageBytes = 9000;  // RFC 6762's largest
inline constexpr std::size_t kMaxQuestions = 16;
inline constexpr std::size_t kMaxRecords = 64;
inline constexpr std::size_t kMaxTxtStrings = 16;

// The message, or nothing when it breaks a rule: shorter than its header
// says, a name longer than 255 bytes, a label over 63, a compression
// pointer that does not point below every label read so far, a record's
// data not what its type requires, more than kMaxRecords records of the
// types read. Bytes after the last record are ignored.
std::optional<Message> ReadMessage(std::string_view bytes);

}  // namespace mdns
