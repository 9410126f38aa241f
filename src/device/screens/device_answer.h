#pragma once

// The user's pick from the list of ready phones.

#include <cstddef>
#include <string_view>

// The letter that picks all the phones.
inline constexpr char kAllPhonesLetter = 'A';

struct DeviceAnswer {
  enum Kind { kPhone, kAll, kBack, kInvalid } kind;
  std::size_t phone = 0;  // for kPhone: the index into the listed phones
};

// Trimmed of blanks like a menu choice: "1".."N" picks that phone, "A" or
// "a" all of them, nothing goes back; anything else is invalid.
DeviceAnswer ParseDeviceAnswer(std::string_view line, std::size_t phone_count);
