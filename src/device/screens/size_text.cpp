#include "size_text.h"

namespace {

// n KiB in units of `unit` bytes, rounded down, where unit = 1024 * per / 16:
// split so that no size in 64 bits overflows on the way.
std::uint64_t InUnits(std::uint64_t kib, std::uint64_t per) { return kib / per * 16 + kib % per * 16 / per; }

constexpr std::uint64_t kKibPerMbSixteenths = 15625;         // 10^6 bytes = 15625/16 KiB
constexpr std::uint64_t kKibPerTenthGbSixteenths = 1562500;  // 10^8 bytes

}  // namespace

std::string SizeText(std::uint64_t kib) {
  const std::uint64_t tenths = InUnits(kib, kKibPerTenthGbSixteenths);
  if (tenths < 10) return std::to_string(InUnits(kib, kKibPerMbSixteenths)) + " MB";
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
}
