#pragma once

// Sizes on the screen, one style everywhere.

#include <cstdint>
#include <string>

// A size in KiB (as `df -k` counts) as the phone's own storage settings
// show sizes, in decimal units (1 GB = 1000 MB = 10^9 bytes): one decimal in
// GB from 1 GB, whole MB below. Rounded down, so a size never shows more
// than is there and never as "1000 MB".
std::string SizeText(std::uint64_t kib);

// The least size that shows as more than "0 MB": below it, a size is not
// worth a line.
inline constexpr std::uint64_t kLeastShownKib = 977;
