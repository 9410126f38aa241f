#pragma once

// The QR code that wireless debugging's "使用二维码配对设备" scans: a name
// the phone then advertises its pairing service under, and the password
// `adb pair` gives it. Both are random, made anew for each pairing, and kept
// in memory only.

#include <cstddef>
#include <span>
#include <string>

struct PairingQr {
  std::string name;      // "kestrova-" and 5 random characters
  std::string password;  // 10 random characters (50 bits)

  // "WIFI:T:ADB;S:<name>;P:<password>;;", as Android reads it.
  std::string Text() const { return "WIFI:T:ADB;S:" + name + ";P:" + password + ";;"; }
};

// How many random bytes PairingQrFrom takes.
inline constexpr std::size_t kPairingQrRandomBytes = 15;

// The name and password from `random` (kPairingQrRandomBytes bytes), each
// byte one character of lower-case letters and digits, none of them a
// character a command line or the QR text would read as its own.
PairingQr PairingQrFrom(std::span<const unsigned char, kPairingQrRandomBytes> random);
