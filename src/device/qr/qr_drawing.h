#pragma once

// A QR code drawn in text for a console: each character holds two modules
// one above the other ("▀", "▄", "█" or a blank), so that with the console's
// characters twice as tall as wide a module is square. The lines are meant
// to be written dark on a light ground (platform::WriteLineDarkOnLight):
// the blank of a light module is the light ground itself.

#include <cstddef>
#include <string>
#include <vector>

#include "qr_code.h"

// The light margin a reader needs around the code, in modules on each side.
inline constexpr std::size_t kQrQuietZone = 4;

// The code with `quiet_zone` light modules around it: (size + 2 * quiet_zone)
// characters a line, half as many lines (rounded up; the last line's lower
// half is light).
std::vector<std::string> DrawQr(const QrModules& modules, std::size_t quiet_zone = kQrQuietZone);
