#include "adb_version.h"

#include <cstddef>
#include <optional>

namespace {

constexpr std::string_view kBridgeLine = "Android Debug Bridge version ";
constexpr std::string_view kVersionLine = "Version ";
// The first release whose adb pairs.
constexpr unsigned kFirstPairingRelease = 30;
// A release number is small; a bare build number ("4986621") is not one.
constexpr unsigned kLastRelease = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of `text`, if it has one of at most 9 digits.
std::optional<unsigned> LeadingNumber(std::string_view text, std::size_t& length) {
  length = 0;
  unsigned value = 0;
  while (length < text.size() && IsDigit(text[length])) {
    if (length == 9) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[length] - '0');
    ++length;
  }
  if (length == 0) return std::nullopt;
  return value;
}

// "33.0.3-8952118" and "29.0.6-debian" name their release first;
// "1:8.1.0+r23-8" (an epoch, then Android's own release) and a bare build
// number name none that pairs.
bool ReleaseCanPair(std::string_view version) {
  std::size_t length = 0;
  const std::optional<unsigned> first = LeadingNumber(version, length);
  if (!first || length == version.size() || version[length] != '.') return false;
  return *first >= kFirstPairingRelease && *first <= kLastRelease;
}

}  // namespace

PairSupport ReadAdbVersion(std::string_view output) {
  bool bridge = false;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view{} : output.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(kBridgeLine)) bridge = true;
    if (bridge && line.starts_with(kVersionLine)) {
      return ReleaseCanPair(line.substr(kVersionLine.size())) ? PairSupport::kCanPair : PairSupport::kTooOld;
    }
  }
  // adb's first line without a release after it: one older than any that
  // names it.
  return bridge ? PairSupport::kTooOld : PairSupport::kUnknown;
}
