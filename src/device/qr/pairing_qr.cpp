/*
 * Turns the caller's random bytes into a pairing name and password, splitting them so that no byte
 * serves both.
 */
#include "pairing_qr.h"

#include <string_view>

namespace {

// 32 characters: each byte's low five bits choose one, evenly.
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
constexpr std::size_t kNameCharacters = 5;

// Byte 37 gives 37 % 32 = 5, the letter 'f'.
std::string Characters(std::span<const unsigned char> random) {
  std::string text;
  for (const unsigned char byte : random) text += kAlphabet[byte % kAlphabet.size()];
  return text;
}

}  // namespace

PairingQr PairingQrFrom(std::span<const unsigned char, kPairingQrRandomBytes> random) {
  return {"kestrova-" + Characters(random.first(kNameCharacters)), Characters(random.subspan(kNameCharacters))};
}
