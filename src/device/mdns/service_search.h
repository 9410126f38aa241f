#pragma once

// One search for services of one type, put together from the answers as
// they come: the PTR names an instance, its SRV the port and host, its TXT
// the entries, the host's A record the address, in one message or several.
// Plain code: the datagrams are handed in. It keeps at most kMaxInstances
// instances and kMaxHosts hosts, and takes nothing that fails the checks of
// service_checks.h; the first valid SRV, TXT and address of each stays
// (another answer for the same name changes nothing), until a goodbye.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/mdns/dns_message.h"
#include "device/mdns/find_services.h"
#include "platform/platform.h"

namespace mdns {

inline constexpr std::size_t kMaxInstances = 16;
inline constexpr std::size_t kMaxHosts = 16;

// "_adb-tls-pairing._tcp.local" or "_adb-tls-connect._tcp.local".
Name ServiceTypeName(ServiceType type);

class ServiceSearch {
 public:
  // `networks`: the PC's own, which every address must lie in.
  ServiceSearch(const ServiceQuery& query, std::vector<platform::Ipv4Network> networks);

  // The question message to send: the type's PTR (with a named instance,
  // its SRV and TXT too), and what the answers so far left open: the SRV
  // and TXT of an instance named without them, the A of a host named
  // without its address.
  std::string Query() const;

  // Reads one datagram; one that is not a well-formed response changes
  // nothing.
  void Take(std::string_view datagram);

  // The services complete so far (SRV and an address; TXT if it came), in
  // the order their instances were first named.
  std::vector<FoundService> Complete() const;

  // A service is complete: the named one, or any when none was named.
  bool Done() const { return !Complete().empty(); }

 private:
  struct Instance {
    std::string label;
    std::optional<Name> host;
    std::uint16_t port = 0;
    std::optional<std::vector<std::pair<std::string, std::string>>> txt;
  };
  struct Host {
    Name name;
    std::uint32_t address = 0;
  };

  Name FullName(const std::string& label) const;
  // One label, then the type's name: an instance of this type.
  bool IsOfType(const Name& full_name) const;
  Instance* InstanceNamed(const Name& full_name);
  const Host* HostNamed(const Name& name) const;
  void TakePointer(const Record& record);
  void TakeService(const Record& record);
  void TakeText(const Record& record);
  void TakeAddress(const Record& record);

  Name type_name_;
  std::string wanted_;
  std::vector<platform::Ipv4Network> networks_;
  std::vector<Instance> instances_;
  std::vector<Host> hosts_;
};

}  // namespace mdns
