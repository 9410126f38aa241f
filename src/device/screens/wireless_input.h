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

// An address in ReadWirelessAddress's form but for its port: digits that
// are 0 or above 65535 ("127.0.0.1:99999").
bool PortOutOfRange(std::string_view line);

// Six digits, blanks around and between them aside ("123 456", as some
// phones show the code); full-width digits count as their ASCII forms.
std::optional<std::string> ReadPairingCode(std::string_view line);
