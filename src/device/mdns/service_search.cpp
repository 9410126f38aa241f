/*
 * Pieces services together from DNS records that may arrive over several datagrams. Take parses a
 * datagram and hands its records to one method per type, which fill instances_ and hosts_. Query
 * and Complete are computed afresh from those two lists: Query asks for whatever is still open,
 * and Complete joins each instance to its host's address by name. An instance has to be known
 * before its SRV or TXT is taken, and its SRV before the host's address.
 */
#include "device/mdns/service_search.h"

#include <algorithm>

#include "device/mdns/service_checks.h"

namespace mdns {
namespace {

bool SameLabel(const std::string& a, const std::string& b) { return SameName(Name{a}, Name{b}); }

}  // namespace

Name ServiceTypeName(ServiceType type) {
  return {type == ServiceType::kPairing ? "_adb-tls-pairing" : "_adb-tls-connect", "_tcp", "local"};
}

ServiceSearch::ServiceSearch(const ServiceQuery& query, std::vector<platform::Ipv4Network> networks)
    : type_name_(ServiceTypeName(query.type)), wanted_(query.instance), networks_(std::move(networks)) {
  // A named instance is asked for straight away; an unsafe name is never
  // looked for, so nothing is ever found for it.
  if (IsSafeInstanceName(wanted_)) instances_.push_back({wanted_, std::nullopt, 0, std::nullopt});
}

Name ServiceSearch::FullName(const std::string& label) const {
  Name name{label};
  name.insert(name.end(), type_name_.begin(), type_name_.end());
  return name;
}

std::string ServiceSearch::Query() const {
  // The PTR question comes first and earlier instances go before later ones, because BuildQuery
  // leaves out what exceeds kMaxQuestions. Eight instances with neither SRV nor TXT make 1 + 16 =
  // 17 questions, one over the limit of 16.
  std::vector<Question> questions{{type_name_, kTypePtr}};
  for (const Instance& instance : instances_) {
    if (!instance.host) questions.push_back({FullName(instance.label), kTypeSrv});
    if (!instance.txt) questions.push_back({FullName(instance.label), kTypeTxt});
    if (instance.host && !HostNamed(*instance.host)) questions.push_back({*instance.host, kTypeA});
  }
  return BuildQuery(questions);
}

bool ServiceSearch::IsOfType(const Name& full_name) const {
  // The size test comes first: it guarantees the label that begin() + 1 skips and that
  // InstanceNamed reads as full_name[0].
  return full_name.size() == type_name_.size() + 1 &&
         SameName(Name(full_name.begin() + 1, full_name.end()), type_name_);
}

// The pointer leads into instances_, so it must not be used after an instance is added or erased.
ServiceSearch::Instance* ServiceSearch::InstanceNamed(const Name& full_name) {
  if (!IsOfType(full_name)) return nullptr;
  const auto found = std::find_if(instances_.begin(), instances_.end(), [&](const Instance& instance) {
    return SameLabel(instance.label, full_name[0]);
  });
  return found == instances_.end() ? nullptr : &*found;
}

const ServiceSearch::Host* ServiceSearch::HostNamed(const Name& name) const {
  const auto found =
      std::find_if(hosts_.begin(), hosts_.end(), [&](const Host& host) { return SameName(host.name, name); });
  return found == hosts_.end() ? nullptr : &*found;
}

void ServiceSearch::Take(std::string_view datagram) {
  const std::optional<Message> message = ReadMessage(datagram);
  if (!message || !message->response) return;
  // Instances first, then what belongs to them, then their hosts' addresses:
  // a responder may send the records in any order.
  for (const Record& record : message->records) {
    if (record.type == kTypePtr) TakePointer(record);
  }
  for (const Record& record : message->records) {
    if (record.type == kTypeSrv) TakeService(record);
    if (record.type == kTypeTxt) TakeText(record);
  }
  for (const Record& record : message->records) {
    if (record.type == kTypeA) TakeAddress(record);
  }
}

void ServiceSearch::TakePointer(const Record& record) {
  if (!SameName(record.name, type_name_)) return;
  const Name& target = record.target;
  if (!IsOfType(target) || !IsSafeInstanceName(target[0])) return;
  // The target is a safe name by now, so an unsafe wanted_ can match none, and the list stays
  // empty for it.
  if (!wanted_.empty() && !SameLabel(target[0], wanted_)) return;
  if (record.ttl == 0) {
    // A named instance outlives its goodbye, since its entry is what makes Query go on asking for
    // its SRV and TXT.
    if (wanted_.empty()) {
      std::erase_if(instances_, [&](const Instance& instance) { return SameLabel(instance.label, target[0]); });
    }
    return;
  }
  if (InstanceNamed(target) || instances_.size() == kMaxInstances) return;
  instances_.push_back({target[0], std::nullopt, 0, std::nullopt});
}

void ServiceSearch::TakeService(const Record& record) {
  Instance* instance = InstanceNamed(record.name);
  if (!instance) return;
  // With the host cleared, the instance is no longer complete, Query asks for its SRV again and
  // the next valid one is taken.
  if (record.ttl == 0) {
    instance->host.reset();
    instance->port = 0;
    return;
  }
  // Host and port are set and cleared together, so an instance with a host has a nonzero port;
  // Complete relies on this.
  if (instance->host || record.port == 0 || record.target.empty()) return;
  instance->host = record.target;
  instance->port = record.port;
}

void ServiceSearch::TakeText(const Record& record) {
  Instance* instance = InstanceNamed(record.name);
  if (!instance || instance->txt || record.ttl == 0) return;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& text : record.strings) {
    auto entry = ReadTxtEntry(text);
    if (!entry) continue;
    // Keys compare without case: "v=1" followed by "V=2" keeps just "v=1".
    const bool seen = std::any_of(
        entries.begin(), entries.end(), [&](const auto& kept) { return SameLabel(kept.first, entry->first); });
    if (!seen) entries.push_back(std::move(*entry));  // RFC 6763: the first of a key counts
  }
  // Set even when no entry was usable: an empty list means the TXT has come, and Query stops
  // asking for it.
  instance->txt = std::move(entries);
}

void ServiceSearch::TakeAddress(const Record& record) {
  if (record.ttl == 0 || !IsLocalAddress(record.address, networks_) || HostNamed(record.name)) return;
  // Addresses of hosts that no instance names are dropped, so they can't use up the kMaxHosts
  // places. An address that came in a message before its SRV is lost this way, but Query asks for
  // it once the host is known.
  const bool wanted = std::any_of(instances_.begin(), instances_.end(), [&](const Instance& instance) {
    return instance.host && SameName(*instance.host, record.name);
  });
  if (wanted && hosts_.size() < kMaxHosts) hosts_.push_back({record.name, record.address});
}

std::vector<FoundService> ServiceSearch::Complete() const {
  std::vector<FoundService> services;
  for (const Instance& instance : instances_) {
    const Host* host = instance.host ? HostNamed(*instance.host) : nullptr;
    if (!host) continue;
    // A missing TXT doesn't hold a service back; it is handed out with an empty list.
    services.push_back({instance.label,
                        DottedAddress(host->address),
                        instance.port,
                        instance.txt.value_or(std::vector<std::pair<std::string, std::string>>{})});
  }
  return services;
}

}  // namespace mdns
