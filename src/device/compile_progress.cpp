#include "compile_progress.h"

#include <charconv>
#include <utility>

namespace {

constexpr std::string_view kSuccess = "] Success";
constexpr std::string_view kFailure = "] Failure";
constexpr std::string_view kPackagePrefix = "package:";
// No phone holds a billion apps; more digits are no count.
constexpr std::size_t kMaxDigits = 9;

// A package name as the phone prints it: no blanks, no brackets, no commas.
bool IsPackageName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t[],") == std::string_view::npos;
}

// "[PKG] Success" or "[PKG] Failure".
bool IsVerdict(std::string_view line) {
  if (!line.starts_with('[')) return false;
  for (const std::string_view end : {kSuccess, kFailure}) {
    if (line.ends_with(end)) return IsPackageName(line.substr(1, line.size() - 1 - end.size()));
  }
  return false;
}

// Reads the digits at the start of `text` and takes them off; nothing when
// there are none or too many.
std::optional<std::size_t> TakeNumber(std::string_view& text) {
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string_view::npos || digits > kMaxDigits) return std::nullopt;
  std::size_t number = 0;
  std::from_chars(text.data(), text.data() + digits, number);
  text.remove_prefix(digits);
  return number;
}

// "N/M: PKG": N and M, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> NumberedApp(std::string_view line) {
  const std::optional<std::size_t> reported = TakeNumber(line);
  if (!reported || !line.starts_with('/')) return std::nullopt;
  line.remove_prefix(1);
  const std::optional<std::size_t> total = TakeNumber(line);
  if (!total || !line.starts_with(": ") || !IsPackageName(line.substr(2))) return std::nullopt;
  // The phone counts from 1; "0/M" or "N/0" is some other line.
  if (*reported == 0 || *total == 0) return std::nullopt;
  return std::pair(*reported, *total);
}

}  // namespace

void CompileProgress::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line) { ReadLine(line); });
}

void CompileProgress::Finish() {
  lines_.Finish([this](std::string_view line) { ReadLine(line); });
}

void CompileProgress::ReadLine(std::string_view line) {
  if (IsVerdict(line)) {
    ++verdicts_;
  } else if (const auto numbers = NumberedApp(line)) {
    numbered_ = true;
    numbered_reported_ = numbers->first;
    numbered_total_ = numbers->second;
  }
}

std::optional<std::size_t> CountPackages(std::string_view listing) {
  std::size_t count = 0;
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(kPackagePrefix) && IsPackageName(line.substr(kPackagePrefix.size()))) ++count;
    if (end == std::string_view::npos) break;
    listing.remove_prefix(end + 1);
  }
  if (count == 0) return std::nullopt;
  return count;
}
