// Windows side of the platform layer, multicast DNS questions, with Winsock:
// one UDP socket on a port the system picks, the question sent out of each
// IPv4 adapter that is up and takes multicast, the unicast answers read from
// that socket. A responder may multicast its answer all the same (Android's
// own advertiser does unless its unicast replies are switched on): where port
// 5353 can be shared, a second socket takes those too. Nothing of the
// system's own mDNS service is used.

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <algorithm>
#include <array>
#include <thread>

#include "console_win32.h"
#include "platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kMulticastDnsPort = 5353;
constexpr std::uint32_t kMulticastDnsGroup = 0xE00000FB;  // 224.0.0.251
constexpr std::size_t kLargestDatagram = 9000;

std::uint32_t MaskOfPrefix(unsigned length) {
  return length == 0 ? 0 : length >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - length)) - 1);
}

std::vector<Ipv4Network> MulticastNetworks() {
  std::vector<Ipv4Network> networks;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_INET,
                                  GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                  nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                  &size);
  }
  if (result != NO_ERROR) return networks;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp || (adapter->Flags & IP_ADAPTER_NO_MULTICAST) != 0) continue;
    for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
      const SOCKADDR* address = unicast->Address.lpSockaddr;
      if (address == nullptr || address->sa_family != AF_INET) continue;
      const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
      // A network of every address would let the whole Internet answer.
      if (unicast->OnLinkPrefixLength == 0) continue;
      networks.push_back({ntohl(ipv4->sin_addr.s_addr), MaskOfPrefix(unicast->OnLinkPrefixLength)});
    }
  }
  return networks;
}

// A socket on port 5353, shared, in the multicast DNS group on each of the
// adapters; INVALID_SOCKET when the port cannot be shared.
SOCKET GroupListener(const std::vector<Ipv4Network>& networks) {
  const SOCKET listener = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (listener == INVALID_SOCKET) return INVALID_SOCKET;
  const BOOL yes = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  sockaddr_in port{};
  port.sin_family = AF_INET;
  port.sin_port = htons(kMulticastDnsPort);
  bool joined = false;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&port), sizeof port) == 0) {
    for (const Ipv4Network& network : networks) {
      ip_mreq membership{};
      membership.imr_multiaddr.s_addr = htonl(kMulticastDnsGroup);
      membership.imr_interface.s_addr = htonl(network.address);
      joined |=
          setsockopt(
              listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership), sizeof membership) ==
          0;
    }
  }
  if (!joined) {
    closesocket(listener);
    return INVALID_SOCKET;
  }
  return listener;
}

bool FromNetworks(std::uint32_t from, const std::vector<Ipv4Network>& networks) {
  return std::any_of(networks.begin(), networks.end(), [from](const Ipv4Network& n) { return n.Contains(from); });
}

}  // namespace

struct MulticastQuestions::Impl {
  bool started = false;
  SOCKET socket = INVALID_SOCKET;
  SOCKET group = INVALID_SOCKET;  // GroupListener's
  std::optional<std::string> failure;
  std::vector<Ipv4Network> networks;
};

MulticastQuestions::MulticastQuestions() : impl_(std::make_unique<Impl>()) {
  WSADATA data{};
  const int started = WSAStartup(MAKEWORD(2, 2), &data);
  if (started != 0) {
    SetLastError(static_cast<DWORD>(started));
    impl_->failure = win32::LastErrorText();
    return;
  }
  impl_->started = true;
  impl_->networks = MulticastNetworks();
  if (impl_->networks.empty()) {
    impl_->failure = "没有连接任何网络";
    return;
  }
  impl_->socket = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (impl_->socket == INVALID_SOCKET) {
    impl_->failure = win32::LastErrorText();
    return;
  }
  // RFC 6762: questions go out with TTL 255.
  const DWORD ttl = 255;
  setsockopt(impl_->socket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  if (bind(impl_->socket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    impl_->failure = win32::LastErrorText();
    closesocket(impl_->socket);
    impl_->socket = INVALID_SOCKET;
    return;
  }
  impl_->group = GroupListener(impl_->networks);
}

MulticastQuestions::~MulticastQuestions() {
  if (impl_->socket != INVALID_SOCKET) closesocket(impl_->socket);
  if (impl_->group != INVALID_SOCKET) closesocket(impl_->group);
  if (impl_->started) WSACleanup();
}

const std::optional<std::string>& MulticastQuestions::failure() const { return impl_->failure; }

const std::vector<Ipv4Network>& MulticastQuestions::networks() const { return impl_->networks; }

bool MulticastQuestions::Send(std::string_view message) {
  if (impl_->socket == INVALID_SOCKET) return false;
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(kMulticastDnsPort);
  group.sin_addr.s_addr = htonl(kMulticastDnsGroup);
  bool sent = false;
  for (const Ipv4Network& network : impl_->networks) {
    // IP_MULTICAST_IF takes the interface's address in network order.
    const DWORD out = htonl(network.address);
    if (setsockopt(impl_->socket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&out), sizeof out) != 0) {
      continue;
    }
    sent |= sendto(impl_->socket,
                   message.data(),
                   static_cast<int>(message.size()),
                   0,
                   reinterpret_cast<const sockaddr*>(&group),
                   sizeof group) == static_cast<int>(message.size());
  }
  return sent;
}

std::optional<Datagram> MulticastQuestions::Receive(std::chrono::steady_clock::time_point until) {
  if (impl_->socket == INVALID_SOCKET) return std::nullopt;
  std::array<char, kLargestDatagram + 1> buffer{};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    const auto wait = std::min<long long>(left.count(), 60'000);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(impl_->socket, &readable);
    if (impl_->group != INVALID_SOCKET) FD_SET(impl_->group, &readable);
    timeval timeout{static_cast<long>(wait / 1000), static_cast<long>((wait % 1000) * 1000)};
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    if (ready == SOCKET_ERROR) {
      std::this_thread::sleep_until(until);
      return std::nullopt;
    }
    for (const SOCKET socket : {impl_->socket, impl_->group}) {
      if (socket == INVALID_SOCKET || !FD_ISSET(socket, &readable)) continue;
      sockaddr_in from{};
      int from_size = sizeof from;
      const int size = recvfrom(
          socket, buffer.data(), static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from), &from_size);
      if (size == SOCKET_ERROR) {
        // A port that refused an earlier datagram (WSAECONNRESET) or a
        // datagram too long for the buffer (WSAEMSGSIZE): read on.
        const int error = WSAGetLastError();
        if (error == WSAECONNRESET || error == WSAEMSGSIZE || error == WSAEWOULDBLOCK) continue;
        std::this_thread::sleep_until(until);
        return std::nullopt;
      }
      if (static_cast<std::size_t>(size) > kLargestDatagram || from.sin_family != AF_INET) continue;
      const std::uint32_t sender = ntohl(from.sin_addr.s_addr);
      if (!FromNetworks(sender, impl_->networks)) continue;
      return Datagram{sender, std::string(buffer.data(), static_cast<std::size_t>(size))};
    }
  }
}

}  // namespace platform
