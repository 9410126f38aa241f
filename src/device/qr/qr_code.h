#pragma once

// A QR code's modules, made from a text by libqrencode.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

struct QrModules {
  std::size_t size = 0;    // modules along each side
  std::vector<bool> dark;  // row by row, size * size of them

  bool Dark(std::size_t column, std::size_t row) const { return dark[row * size + column]; }
};

// The smallest QR code at error correction level M (a code read off a
// screen by a camera loses little) that holds `text` byte for byte;
// nothing for a text no QR code holds, or when the library fails.
std::optional<QrModules> EncodeQr(std::string_view text);
