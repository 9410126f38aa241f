#pragma once

// A QR code drawn in text for a console: each character holds two modules
// one above the other, so that with the console's characters twice as tall
// as wide a module is square. Only the lower half block ("▄", which a
// Chinese console's code page 936 has too) and blanks are used: a module
// pair is its colours, a blank in the upper module's colour or the half
// block in the lower module's over the upper's.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "qr_code.h"

// The light margin a reader needs around the code, in modules on each side.
inline constexpr std::size_t kQrQuietZone = 4;

// Runs of text dark on light or light on dark, as the console writes them.
using QrRun = platform::ColouredText;
using QrLine = std::vector<QrRun>;

// The code with `quiet_zone` light modules around it: (size + 2 * quiet_zone)
// modules a line, half as many lines (rounded up; the last line's lower half
// is light). `block_columns`: the columns the console gives the half block,
// 1 where it is narrow, 2 where it is as wide as a Chinese character; a
// blank module is as many blanks, so that the columns stay in line.
std::vector<QrLine> DrawQr(const QrModules& modules, std::size_t block_columns = 1,
                           std::size_t quiet_zone = kQrQuietZone);
