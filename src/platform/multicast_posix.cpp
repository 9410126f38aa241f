// POSIX side of the platform layer, multicast DNS questions: one UDP socket
// on a port the system picks, the question sent out of each IPv4 interface
// that is up and has multicast, the unicast answers read from that socket.
// A responder may multicast its answer all the same (Android's own advertiser
// does unless its unicast replies are switched on): where port 5353 can be
// shared with the system's responder, a second socket takes those too.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kMulticastDnsPort = 5353;
constexpr char kMulticastDnsGroup[] = "224.0.0.251";
constexpr std::size_t kLargestDatagram = 9000;

std::vector<Ipv4Network> MulticastNetworks() {
  std::vector<Ipv4Network> networks;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return networks;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_MULTICAST) == 0) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    const auto* mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask);
    // A network of every address would let the whole Internet answer.
    if (mask->sin_addr.s_addr == 0) continue;
    networks.push_back({ntohl(address->sin_addr.s_addr), ntohl(mask->sin_addr.s_addr)});
  }
  freeifaddrs(list);
  return networks;
}

// A socket on port 5353, shared, in the multicast DNS group on each of the
// interfaces; -1 when the port cannot be shared.
int GroupListener(const std::vector<Ipv4Network>& networks) {
  const int listener = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return -1;
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#ifdef SO_REUSEPORT
  setsockopt(listener, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
#endif
  sockaddr_in port{};
  port.sin_family = AF_INET;
  port.sin_port = htons(kMulticastDnsPort);
  bool joined = false;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&port), sizeof port) == 0) {
    for (const Ipv4Network& network : networks) {
      ip_mreq membership{};
      inet_pton(AF_INET, kMulticastDnsGroup, &membership.imr_multiaddr);
      membership.imr_interface.s_addr = htonl(network.address);
      joined |= setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
    }
  }
  if (!joined) {
    close(listener);
    return -1;
  }
  return listener;
}

bool FromNetworks(std::uint32_t from, const std::vector<Ipv4Network>& networks) {
  return std::any_of(networks.begin(), networks.end(), [from](const Ipv4Network& n) { return n.Contains(from); });
}

}  // namespace

struct MulticastQuestions::Impl {
  int socket = -1;
  int group = -1;  // GroupListener's
  std::optional<std::string> failure;
  std::vector<Ipv4Network> networks;
};

MulticastQuestions::MulticastQuestions() : impl_(std::make_unique<Impl>()) {
  impl_->networks = MulticastNetworks();
  if (impl_->networks.empty()) {
    impl_->failure = "没有连接任何网络";
    return;
  }
  impl_->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (impl_->socket < 0) {
    impl_->failure = std::strerror(errno);
    return;
  }
  // RFC 6762: questions go out with TTL 255.
  const unsigned char ttl = 255;
  setsockopt(impl_->socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  if (bind(impl_->socket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    impl_->failure = std::strerror(errno);
    close(impl_->socket);
    impl_->socket = -1;
    return;
  }
  impl_->group = GroupListener(impl_->networks);
}

MulticastQuestions::~MulticastQuestions() {
  if (impl_->socket >= 0) close(impl_->socket);
  if (impl_->group >= 0) close(impl_->group);
}

const std::optional<std::string>& MulticastQuestions::failure() const { return impl_->failure; }

const std::vector<Ipv4Network>& MulticastQuestions::networks() const { return impl_->networks; }

bool MulticastQuestions::Send(std::string_view message) {
  if (impl_->socket < 0) return false;
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(kMulticastDnsPort);
  inet_pton(AF_INET, kMulticastDnsGroup, &group.sin_addr);
  bool sent = false;
  for (const Ipv4Network& network : impl_->networks) {
    in_addr out{htonl(network.address)};
    if (setsockopt(impl_->socket, IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out) != 0) continue;
    sent |= sendto(impl_->socket,
                   message.data(),
                   message.size(),
                   0,
                   reinterpret_cast<const sockaddr*>(&group),
                   sizeof group) == static_cast<ssize_t>(message.size());
  }
  return sent;
}

std::optional<Datagram> MulticastQuestions::Receive(std::chrono::steady_clock::time_point until) {
  if (impl_->socket < 0) return std::nullopt;
  std::array<char, kLargestDatagram + 1> buffer{};
  std::array<pollfd, 2> sockets{pollfd{impl_->socket, POLLIN, 0}, pollfd{impl_->group, POLLIN, 0}};
  const nfds_t count = impl_->group >= 0 ? 2 : 1;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    const int polled = poll(sockets.data(), count, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (polled < 0 && errno != EINTR) return std::nullopt;
    if (polled <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (sockets[i].revents == 0) continue;
      sockaddr_in from{};
      socklen_t from_size = sizeof from;
      const ssize_t size = recvfrom(
          sockets[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &from_size);
      if (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // The socket reports an error on every read: wait out the time
        // rather than spin on it.
        std::this_thread::sleep_until(until);
        return std::nullopt;
      }
      if (size < 0 || static_cast<std::size_t>(size) > kLargestDatagram || from.sin_family != AF_INET) continue;
      const std::uint32_t sender = ntohl(from.sin_addr.s_addr);
      if (!FromNetworks(sender, impl_->networks)) continue;
      return Datagram{sender, std::string(buffer.data(), static_cast<std::size_t>(size))};
    }
  }
}

}  // namespace platform
