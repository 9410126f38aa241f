#pragma once

// A package name as the phone prints it: letters, digits, "_" and ".", the
// only characters the package manager lets a package name hold. A word with
// anything else in it (a blank, ":", "-", a bracket) is no app of the phone's,
// whatever line it stands in.

#include <string_view>

inline bool IsPackageName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '.') return false;
  }
  return true;
}
