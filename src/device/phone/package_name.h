#pragma once

// A package name as the phone prints it: letters, digits, "_" and ".", the
// only characters the package manager lets a package name hold. A word with
// anything else in it (a blank, ":", "-", a bracket) is no app of the phone's,
// whatever line it stands in.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace package_name_detail {

// Sixteen bytes side by side: a phone's compile prints a name on each of its
// lines, and looking its bytes up one by one cost more than the rest of the
// line's reading. The compiler takes a whole vector a step on any processor.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Whether all sixteen bytes may stand in a package name.
inline bool AllAllowed(const char* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  // "A".."Z" and "a".."z" both land on 0..25 (no other byte does), "0".."9" on 0..9.
  const Bytes16 letter = (v | 0x20) - 'a';
  const Bytes16 digit = v - '0';
  const auto allowed = (letter <= 25) | (digit <= 9) | (v == '_') | (v == '.');
  std::uint64_t halves[2];
  std::memcpy(halves, &allowed, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

}  // namespace package_name_detail

inline bool IsPackageName(std::string_view name) {
  using package_name_detail::AllAllowed;
  constexpr std::size_t kStep = 16;
  if (name.size() < kStep) {
    // A short name is checked with letters after it, which are allowed.
    char padded[kStep];
    std::memset(padded, 'a', kStep);
    std::memcpy(padded, name.data(), name.size());
    return !name.empty() && AllAllowed(padded);
  }
  std::size_t at = 0;
  for (; at + kStep <= name.size(); at += kStep) {
    if (!AllAllowed(name.data() + at)) return false;
  }
  // The last bytes, in a step that ends with the name and may go over some
  // already checked.
  return at == name.size() || AllAllowed(name.data() + name.size() - kStep);
}
