#pragma once

// What a service found on the network must be before any of it may reach a
// command line or a screen: anyone on the network can answer a question,
// and say anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace mdns {

// An instance name of letters, digits, "-", "_" and ".", 1 to 63 bytes:
// what Android's names are (`adb-<serial>-<6 letters or digits>`) and what
// a name of ours in a QR code is. No blank, quote, "&", "|", "<", ">", "%",
// "^" or any other character a shell or cmd.exe gives a meaning to.
bool IsSafeInstanceName(std::string_view name);

// An address a host on one of these networks can have: inside one of them,
// neither its network's own address nor its broadcast address. A network
// that claims every address (mask 0) holds none.
bool IsLocalAddress(std::uint32_t address, const std::vector<platform::Ipv4Network>& networks);

// A TXT string as (key, value), split at its first "=" (an entry without
// one has an empty value); nothing for an empty string, an empty key or a
// byte outside printable ASCII.
std::optional<std::pair<std::string, std::string>> ReadTxtEntry(std::string_view text);

// "192.168.1.5" for 0xC0A80105.
std::string DottedAddress(std::uint32_t address);

}  // namespace mdns
