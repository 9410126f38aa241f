/*
 * Stateless tests and conversions for what an answer claims: ServiceSearch passes names, addresses
 * and TXT strings through them before storing them, and formats the kept address with the last
 * one.
 */
#include "device/mdns/service_checks.h"

#include <algorithm>

namespace mdns {
namespace {

constexpr std::size_t kMaxInstanceBytes = 63;

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

bool IsSafeInstanceName(std::string_view name) {
  // std::all_of is true for an empty range, so the empty name needs its own test.
  return !name.empty() && name.size() <= kMaxInstanceBytes && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

bool IsLocalAddress(std::uint32_t address, const std::vector<platform::Ipv4Network>& networks) {
  return std::any_of(networks.begin(), networks.end(), [address](const platform::Ipv4Network& network) {
    if (network.mask == 0 || !network.Contains(address)) return false;
    // A point-to-point link (/31) or a single host (/32) has no network
    // or broadcast address of its own.
    if (network.mask >= 0xFFFFFFFEu) return true;
    const std::uint32_t host = address & ~network.mask;
    return host != 0 && host != ~network.mask;
  });
}

std::optional<std::pair<std::string, std::string>> ReadTxtEntry(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsPrintableAscii)) return std::nullopt;
  const std::size_t equals = text.find('=');
  if (equals == 0) return std::nullopt;
  // Without "=" the whole text is the key; "a=b=c" goes on to the split below and gives key "a",
  // value "b=c".
  if (equals == std::string_view::npos) return std::pair{std::string(text), std::string()};
  return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

std::string DottedAddress(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace mdns
