#include "end_marker.h"

#include <algorithm>
#include <charconv>

namespace {

// The shell's "$?" is 0 to 255.
constexpr std::size_t kMaxStatusDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

MarkerMatch MatchEndMarker(std::string_view bytes) {
  using Kind = MarkerMatch::Kind;
  if (bytes.size() <= kEndMarker.size()) return {kEndMarker.starts_with(bytes) ? Kind::kMaybe : Kind::kNo};
  if (!bytes.starts_with(kEndMarker)) return {};
  const std::string_view rest = bytes.substr(kEndMarker.size());
  std::size_t digits = 0;
  while (digits < rest.size() && digits <= kMaxStatusDigits && IsDigit(rest[digits])) ++digits;
  if (digits > kMaxStatusDigits) return {};
  if (digits == rest.size()) return {Kind::kMaybe};
  if (digits == 0) return {};
  int status = 0;
  std::from_chars(rest.data(), rest.data() + digits, status);
  const std::string_view line_end = rest.substr(digits, 2);
  const std::size_t length = kEndMarker.size() + digits;
  if (line_end.front() == '\n') return {Kind::kWhole, length + 1, status};
  if (line_end == "\r") return {Kind::kMaybe};
  if (line_end == "\r\n") return {Kind::kWhole, length + 2, status};
  return {};
}

std::size_t FindEndMarker(std::string_view bytes) {
  // Sought by its one "-", not its "k": real package names are full of "k",
  // and a compile's output hardly holds a "-" at all.
  constexpr std::size_t kDash = kEndMarker.find('-');
  for (std::size_t dash = bytes.find('-', kDash); dash != std::string_view::npos; dash = bytes.find('-', dash + 1)) {
    if (bytes.substr(dash - kDash).starts_with(kEndMarker)) return dash - kDash;
  }
  return std::string_view::npos;
}

std::size_t MarkerStartAtEnd(std::string_view bytes) {
  // The marker has one "k": only the last one can start it.
  const std::string_view tail = bytes.substr(bytes.size() - std::min(bytes.size(), kEndMarker.size() - 1));
  const std::size_t start = tail.rfind(kEndMarker.front());
  if (start == std::string_view::npos) return 0;
  return kEndMarker.starts_with(tail.substr(start)) ? tail.size() - start : 0;
}
