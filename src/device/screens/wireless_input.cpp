/*
 * Checks what the user typed for wireless debugging: an address with its port, or a pairing code.
 * An address is normalised, then split at its last colon, and host and port are judged separately
 * by strict text checks. For a line that ReadWirelessAddress turns down, PortOutOfRange tells
 * whether the port's value was the only thing wrong.
 */
#include "wireless_input.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "console/answer.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// A decimal number of at most `max_digits` digits, no leading zero, within `max`.
bool IsNumberUpTo(std::string_view text, std::size_t max_digits, unsigned max) {
  // The length limit also keeps the sum below from overflowing: five digits reach 99999 at most.
  if (text.empty() || text.size() > max_digits || !AllDigits(text)) return false;
  if (text.size() > 1 && text.front() == '0') return false;
  unsigned value = 0;
  for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  return value <= max;
}

// Keeps empty parts, so a doubled or trailing separator yields "" and fails the number and group
// checks.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  parts.push_back(text);
  return parts;
}

bool IsIpv4(std::string_view host) {
  const std::vector<std::string_view> parts = Split(host, '.');
  return parts.size() == 4 &&
         std::all_of(parts.begin(), parts.end(), [](std::string_view part) { return IsNumberUpTo(part, 3, 255); });
}

bool IsHexGroup(std::string_view group) {
  return !group.empty() && group.size() <= 4 && std::all_of(group.begin(), group.end(), IsHexDigit);
}

// Eight groups of hex digits, or fewer with one "::" standing for the rest.
bool IsIpv6(std::string_view address) {
  const std::size_t gap = address.find("::");
  if (gap == std::string_view::npos) {
    const std::vector<std::string_view> groups = Split(address, ':');
    return groups.size() == 8 && std::all_of(groups.begin(), groups.end(), IsHexGroup);
  }
  // Searching from gap + 1 also finds the overlapping pair in ":::".
  if (address.find("::", gap + 1) != std::string_view::npos) return false;
  std::size_t count = 0;
  for (const std::string_view side : {address.substr(0, gap), address.substr(gap + 2)}) {
    if (side.empty()) continue;
    const std::vector<std::string_view> groups = Split(side, ':');
    if (!std::all_of(groups.begin(), groups.end(), IsHexGroup)) return false;
    count += groups.size();
  }
  // The "::" must stand for at least one group, so at most seven may be written out.
  return count <= 7;
}

bool IsHost(std::string_view host) {
  // IPv6 is accepted only in brackets, which keep its own colons apart from the one before the
  // port.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') return IsIpv6(host.substr(1, host.size() - 2));
  return IsIpv4(host);
}

}  // namespace

std::optional<std::string> ReadWirelessAddress(std::string_view line) {
  const std::string typed = AsHalfWidth(line);
  const std::string_view address = TrimBlanks(typed);
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  if (!IsHost(address.substr(0, colon)) || !IsNumberUpTo(address.substr(colon + 1), 5, 65535)) return std::nullopt;
  // IsNumberUpTo lets a lone 0 through, but port 0 cannot be connected to.
  if (address.substr(colon + 1) == "0") return std::nullopt;
  return std::string(address);
}

bool PortOutOfRange(std::string_view line) {
  const std::string typed = AsHalfWidth(line);
  const std::string_view address = TrimBlanks(typed);
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos || !IsHost(address.substr(0, colon))) return false;
  const std::string_view port = address.substr(colon + 1);
  if (port == "0") return true;
  // True for 70000 or a longer run of digits; false for an empty port, a leading zero or a stray
  // letter, which are mistakes of form rather than range.
  return !port.empty() && port.front() != '0' && AllDigits(port) && !IsNumberUpTo(port, 5, 65535);
}

std::optional<std::string> ReadPairingCode(std::string_view line) {
  std::string code = AsHalfWidth(line);
  // A code typed in groups, such as "123 456", becomes "123456".
  std::erase(code, ' ');
  if (code.size() != 6 || !AllDigits(code)) return std::nullopt;
  return code;
}
