// Random datagrams as the answers to one DNS-SD search. The first byte
// chooses the search (pairing or connect, any instance or a named one); the
// rest is datagrams, each a big-endian 2-byte length and its bytes. Whatever
// they hold, every message read stays within its caps, and every service the
// search hands out passes every check: a safe instance name (the named one,
// if named), a port, an address of the PC's networks, printable TXT entries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/mdns/dns_message.h"
#include "device/mdns/service_checks.h"
#include "device/mdns/service_search.h"

namespace {

// The PC on a home Wi-Fi and an office network.
const std::vector<platform::Ipv4Network> kNetworks{{0xC0A80164, 0xFFFFFF00}, {0x0A000001, 0xFF000000}};

constexpr char kWanted[] = "kestrova-7Kq2Xw9PzM";

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "mdns fuzz: %s\n", what);
  std::abort();
}

void CheckMessage(std::string_view datagram) {
  const auto message = mdns::ReadMessage(datagram);
  if (!message) return;
  Require(message->records.size() <= mdns::kMaxRecords, "more records than the cap");
  for (const mdns::Record& record : message->records) {
    for (const mdns::Name* name : {&record.name, &record.target}) {
      std::size_t wire = 1;
      for (const std::string& label : *name) {
        Require(!label.empty() && label.size() <= 63, "a label empty or over 63 bytes");
        wire += 1 + label.size();
      }
      Require(wire <= 255, "a name over 255 bytes");
    }
    Require(record.strings.size() <= mdns::kMaxTxtStrings, "more TXT strings than the cap");
  }
}

bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::uint32_t ParseDotted(const std::string& dotted) {
  std::uint32_t address = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t end = part < 3 ? dotted.find('.', at) : dotted.size();
    Require(end != std::string::npos && end > at, "an address not in dotted form");
    address = (address << 8) | static_cast<std::uint32_t>(std::stoul(dotted.substr(at, end - at)));
    at = end + 1;
  }
  Require(mdns::DottedAddress(address) == dotted, "an address not in dotted form");
  return address;
}

void CheckServices(const mdns::ServiceSearch& search, const mdns::ServiceQuery& query) {
  const auto services = search.Complete();
  Require(services.size() <= mdns::kMaxInstances, "more services than the cap");
  Require(search.Done() == !services.empty(), "done without a service, or a service and not done");
  for (const mdns::FoundService& service : services) {
    Require(mdns::IsSafeInstanceName(service.instance), "an unsafe instance name handed out");
    Require(query.instance.empty() || service.instance == query.instance, "another instance than the one named");
    Require(service.port != 0, "port 0 handed out");
    Require(mdns::IsLocalAddress(ParseDotted(service.address), kNetworks), "an address outside the PC's networks");
    Require(service.txt.size() <= mdns::kMaxTxtStrings, "more TXT entries than strings");
    for (const auto& [key, value] : service.txt) {
      Require(!key.empty() && Printable(key) && Printable(value), "an unprintable TXT entry");
    }
  }
  Require(search.Query().size() <= 12 + mdns::kMaxQuestions * (255 + 4), "a question over its bounds");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  mdns::ServiceQuery query;
  query.type = (data[0] & 1) != 0 ? mdns::ServiceType::kConnect : mdns::ServiceType::kPairing;
  if ((data[0] & 2) != 0) query.instance = kWanted;
  mdns::ServiceSearch search(query, kNetworks);
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (rest.size() >= 2) {
    const std::size_t length = std::min<std::size_t>(
        (static_cast<std::size_t>(static_cast<std::uint8_t>(rest[0])) << 8) | static_cast<std::uint8_t>(rest[1]),
        rest.size() - 2);
    const std::string_view datagram = rest.substr(2, length);
    rest.remove_prefix(2 + length);
    CheckMessage(datagram);
    search.Take(datagram);
    CheckServices(search, query);
  }
  return 0;
}
