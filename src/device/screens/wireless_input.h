#pragma once

// What the user types for wireless debugging goes onto a command line that
// cmd.exe or sh reads: only the forms below are taken, and only the text
// they check ever reaches one.

#include <optional>
#include <string>
#include <string_view>

// "HOST:PORT" with HOST an IPv4 address in dotted decimal (four parts of
// 0 to 255, none with a leading zero) or an IPv6 address in brackets
// ("[fe80::1c2d:3e4f]:37123", no zone), and PORT from 1 to 65535 without a
// leading zero. Blanks around the answer do not count, and full-width
// forms are read as their ASCII ones (answer.h). Returns the address in
// ASCII, or nothing for anything else.
std::optional<std::string> ReadWirelessAddress(std::string_view line);

// Exactly six digits, blanks around them aside; full-width digits count as
// their ASCII forms.
std::optional<std::string> ReadPairingCode(std::string_view line);
