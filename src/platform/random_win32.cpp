// Windows side of the platform layer, randomness: the system's preferred
// generator through BCryptGenRandom.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "platform.h"

namespace platform {

bool FillRandom(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), std::numeric_limits<ULONG>::max());
    if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(chunk), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
      return false;
    }
    bytes = bytes.subspan(chunk);
  }
  return true;
}

}  // namespace platform
