#pragma once

// Multicast DNS answers for the querier's tests: two whole messages as the
// phones' responders send them, byte for byte with their compression, and a
// small writer of uncompressed records for the cases built around them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dns_messages {

// adbd's connect service registered with mdnsd (Android 11-13), as
// mDNSResponder answers a question from a port other than 5353: ID and
// question echoed, TTLs of 10 s, no cache-flush bit; the PTR answer, then
// SRV, TXT and A in the additional section. The phone is 192.168.1.5.
inline const std::string kAdbdConnect(
    "\x00\x00\x84\x00\x00\x01\x00\x01\x00\x00\x00\x03"  // ID 0, response, AA; 1 question, 1 answer, 3 additional
    // 12: the question, _adb-tls-connect._tcp.local PTR IN
    "\x10_adb-tls-connect\x04_tcp\x05local\x00"
    "\x00\x0c\x00\x01"
    // 45: PTR, name at 12, TTL 10, 24 bytes: the instance at 57, then 12
    "\xc0\x0c\x00\x0c\x00\x01\x00\x00\x00\x0a\x00\x18"
    "\x15"
    "adb-R58M123ABC-XyZ12a"
    "\xc0\x0c"
    // 81: SRV, name at 57, 16 bytes: priority 0, weight 0, port 37539,
    // target Android.local (99, then "local" at 34)
    "\xc0\x39\x00\x21\x00\x01\x00\x00\x00\x0a\x00\x10"
    "\x00\x00\x00\x00\x92\xa3"
    "\x07"
    "Android"
    "\xc0\x22"
    // 109: TXT, name at 57: "v=1"
    "\xc0\x39\x00\x10\x00\x01\x00\x00\x00\x0a\x00\x04"
    "\x03v=1"
    // 125: A, name at 99: 192.168.1.5
    "\xc0\x63\x00\x01\x00\x01\x00\x00\x00\x0a\x00\x04"
    "\xc0\xa8\x01\x05",
    141);

// A pairing service registered through NsdManager (Android 14 and later,
// the system's own advertiser), answering a QU question: ID 0, no question,
// the PTR, then TXT (empty: one zero-length string), SRV, A, AAAA and NSEC
// with the cache-flush bit. Instance kestrova-7Kq2Xw9PzM on
// Android_GA59MQ48.local, 192.168.1.23, port 36127.
inline const std::string kNsdPairing(
    "\x00\x00\x84\x00\x00\x00\x00\x01\x00\x00\x00\x05"
    // 12: PTR _adb-tls-pairing._tcp.local, TTL 4500, 22 bytes: instance at 51
    "\x10_adb-tls-pairing\x04_tcp\x05local\x00"
    "\x00\x0c\x00\x01\x00\x00\x11\x94\x00\x16"
    "\x13"
    "kestrova-7Kq2Xw9PzM"
    "\xc0\x0c"
    // 73: TXT, name at 51, one empty string
    "\xc0\x33\x00\x10\x80\x01\x00\x00\x11\x94\x00\x01"
    "\x00"
    // 86: SRV, name at 51, TTL 120, 25 bytes: port 36127, target at 104
    "\xc0\x33\x00\x21\x80\x01\x00\x00\x00\x78\x00\x19"
    "\x00\x00\x00\x00\x8d\x1f"
    "\x10"
    "Android_GA59MQ48"
    "\xc0\x22"
    // 123: A, name at 104
    "\xc0\x68\x00\x01\x80\x01\x00\x00\x00\x78\x00\x04"
    "\xc0\xa8\x01\x17"
    // 139: AAAA, name at 104, fe80::1c2a:3bff:fe4d:5e6f
    "\xc0\x68\x00\x1c\x80\x01\x00\x00\x00\x78\x00\x10"
    "\xfe\x80\x00\x00\x00\x00\x00\x00\x1c\x2a\x3b\xff\xfe\x4d\x5e\x6f"
    // 167: NSEC, name at 51: next name 51, TXT and SRV
    "\xc0\x33\x00\x2f\x80\x01\x00\x00\x11\x94\x00\x09"
    "\xc0\x33\x00\x05\x00\x00\x80\x00\x40",
    188);

inline void PutShort(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

inline void PutLong(std::string& out, std::uint32_t value) {
  PutShort(out, static_cast<std::uint16_t>(value >> 16));
  PutShort(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

// "a.b.c" as labels; a label given as "a\\.b" keeps its dot.
inline std::string NameBytes(std::string_view dotted) {
  std::string out;
  std::string label;
  auto flush = [&] {
    out.push_back(static_cast<char>(label.size()));
    out += label;
    label.clear();
  };
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    if (dotted[i] == '\\' && i + 1 < dotted.size()) {
      label.push_back(dotted[++i]);
    } else if (dotted[i] == '.') {
      flush();
    } else {
      label.push_back(dotted[i]);
    }
  }
  if (!label.empty()) flush();
  out.push_back('\0');
  return out;
}

struct RecordBytes {
  std::string name;
  std::uint16_t type;
  std::string data;
  std::uint32_t ttl = 120;
};

inline RecordBytes Ptr(std::string_view service, std::string_view instance, std::uint32_t ttl = 4500) {
  std::string escaped;
  for (char c : instance) {
    if (c == '.' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return {NameBytes(service), 12, NameBytes(escaped + "." + std::string(service)), ttl};
}

inline RecordBytes Srv(std::string_view name, std::uint16_t port, std::string_view host, std::uint32_t ttl = 120) {
  std::string data(4, '\0');
  PutShort(data, port);
  return {NameBytes(name), 33, data + NameBytes(host), ttl};
}

inline RecordBytes Txt(std::string_view name, const std::vector<std::string>& strings) {
  std::string data;
  for (const std::string& text : strings) data += static_cast<char>(text.size()) + text;
  return {NameBytes(name), 16, data};
}

inline RecordBytes A(std::string_view host, std::uint32_t address, std::uint32_t ttl = 120) {
  std::string data;
  PutLong(data, address);
  return {NameBytes(host), 1, data, ttl};
}

// A response (flags 0x8400, or `flags`) of these records, all answers.
inline std::string Response(const std::vector<RecordBytes>& records, std::uint16_t flags = 0x8400) {
  std::string out;
  PutShort(out, 0);
  PutShort(out, flags);
  PutShort(out, 0);
  PutShort(out, static_cast<std::uint16_t>(records.size()));
  PutShort(out, 0);
  PutShort(out, 0);
  for (const RecordBytes& record : records) {
    out += record.name;
    PutShort(out, record.type);
    PutShort(out, 0x8001);
    PutLong(out, record.ttl);
    PutShort(out, static_cast<std::uint16_t>(record.data.size()));
    out += record.data;
  }
  return out;
}

}  // namespace dns_messages
