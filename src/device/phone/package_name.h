#pragma once

// A package name as the phone prints it: letters, digits, "_" and ".", the
// only characters the package manager lets a package name hold. A word with
// anything else in it (a blank, ":", "-", a bracket) is no app of the phone's,
// whatever line it stands in.

#include <array>
#include <string_view>

// Which bytes a package name may hold, looked up a byte at a time: a phone's
// compile prints a name on each of its lines.
inline constexpr std::array<bool, 256> kPackageNameBytes = [] {
  std::array<bool, 256> allowed{};
  for (int c = 0; c < 256; ++c) {
    allowed[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  }
  return allowed;
}();

// Every byte is looked up, with no way out at the first wrong one: the
// compiler then takes several bytes a step. Nearly every name is right.
inline bool IsPackageName(std::string_view name) {
  bool all_allowed = !name.empty();
#pragma GCC unroll 8
  for (const char c : name) all_allowed &= kPackageNameBytes[static_cast<unsigned char>(c)];
  return all_allowed;
}
