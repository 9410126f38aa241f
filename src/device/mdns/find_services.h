#pragma once

// Finding a phone's wireless debugging services on the PC's local networks
// by DNS-SD over multicast DNS: a question sent on every IPv4 interface that
// has multicast, the answers read by bounded code and every service checked
// before it is handed out, so that what comes back may go onto a command
// line as it is (`adb pair ADDRESS:PORT`, `adb connect ADDRESS:PORT`).

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mdns {

enum class ServiceType {
  kPairing,  // _adb-tls-pairing._tcp: the phone waits for `adb pair`
  kConnect,  // _adb-tls-connect._tcp: the phone takes `adb connect`
};

struct ServiceQuery {
  ServiceType type = ServiceType::kPairing;
  // The instance wanted (the QR code's name, or the guid `adb pair`
  // printed); empty: any instance of the type.
  std::string instance;
  // How long to listen at most; the question is sent again now and then
  // meanwhile, since a datagram may be lost.
  std::chrono::milliseconds wait{1000};
};

// One service, complete and checked: `instance` is printable ASCII without
// shell metacharacters, `address` a dotted IPv4 address inside one of the
// local networks of the PC's own interfaces, `port` from 1 to 65535.
struct FoundService {
  std::string instance;
  std::string address;  // "192.168.1.5"
  std::uint16_t port = 0;
  // The TXT record's entries in their order (key, value): printable ASCII
  // each; an entry without "=" has an empty value. Android 11–15 send
  // none for pairing and `v=ADB_SECURE_SERVICE_VERSION` for connect; 16 adds
  // `name=<model>` and `api=<level>`.
  std::vector<std::pair<std::string, std::string>> txt;

  std::string HostPort() const { return address + ":" + std::to_string(port); }
};

struct FindOutcome {
  // The services found, each once. The search ends as soon as one is
  // complete (the one named in the query, if named), or when `wait` is up
  // with none.
  std::vector<FoundService> services;
  // Set when no question could go out at all (no interface with multicast,
  // no socket): the system's reason. Empty services then say nothing of
  // the phone.
  std::optional<std::string> failure;
};

// Asks the local networks; returns within about `query.wait`.
FindOutcome FindServices(const ServiceQuery& query);

// The same, handed to the code that waits for a phone, so that its tests
// can answer in place of the network.
using ServiceFinder = std::function<FindOutcome(const ServiceQuery&)>;

}  // namespace mdns
