#include "compile_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "package_name.h"

namespace {

using Kind = CompileLine::Kind;

constexpr std::string_view kSuccess = "Success";
constexpr std::string_view kFailure = "Failure";
constexpr std::string_view kNotFound = "Error: Package not found: ";
constexpr std::string_view kAppSuccessEnd = "] Success";
constexpr std::string_view kAppFailureEnd = "] Failure";
constexpr std::string_view kOneFailed = "Failure: package ";
constexpr std::string_view kOneFailedEnd = " could not be compiled";
constexpr std::string_view kSeveralFailed = "Failure: the following packages could not be compiled: ";
// No phone holds a billion apps; more digits are no count.
constexpr std::size_t kMaxDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The count at the start of `text`, a byte at a time.
std::size_t TakeCountByteByByte(std::string_view& text) {
  const std::size_t end = std::min(text.size(), kMaxDigits + 1);
  std::size_t digits = 0;
  std::size_t count = 0;
  for (; digits < end && IsDigit(text[digits]); ++digits)
    count = count * 10 + static_cast<std::size_t>(text[digits] - '0');
  if (digits > kMaxDigits) return 0;
  text.remove_prefix(digits);
  return count;
}

// Reads the count at the start of `text` and takes its digits off; 0 when
// there is none: no digits, too many, or a count of 0 (the phone counts from
// 1, so a 0 is no count of its own). Every line of an old phone's compile
// starts with two counts: their usual one to seven digits are read eight
// bytes at once, the first byte lowest.
std::size_t TakeCount(std::string_view& text) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEach = 0x0101010101010101;
  if (text.size() < 8) return TakeCountByteByByte(text);
  std::uint64_t bytes;
  std::memcpy(&bytes, text.data(), sizeof bytes);
  const std::uint64_t values = bytes ^ (kEach * '0');  // "0".."9" become 0..9
  // A byte's top bit set where its value is 10 or more: no digit.
  const std::uint64_t not_digits = (((values & (kEach * 0x7F)) + kEach * (0x80 - 10)) | values) & (kEach * 0x80);
  if (not_digits == 0) return TakeCountByteByByte(text);  // eight digits or more
  const auto digits = static_cast<std::size_t>(std::countr_zero(not_digits) / 8);
  if (digits == 0) return 0;
  // The digits moved to the top bytes, zeros below them: then neighbours
  // are joined into pairs, pairs into fours and fours into the count.
  std::uint64_t count = values << (8 * (8 - digits));
  count = ((count * 10) + (count >> 8)) & 0x00FF00FF00FF00FF;
  count = ((count * 100) + (count >> 16)) & 0x0000FFFF0000FFFF;
  count = ((count * 10000) + (count >> 32)) & 0xFFFFFFFF;
  text.remove_prefix(digits);
  return count;
}

// "N/M: PKG". "0/M" or "N/0" is some other line.
CompileLine NumberedApp(std::string_view line) {
  const std::size_t number = TakeCount(line);
  if (number == 0 || !line.starts_with('/')) return {};
  line.remove_prefix(1);
  const std::size_t total = TakeCount(line);
  if (total == 0 || !line.starts_with(": ")) return {};
  const std::string_view app = line.substr(2);
  if (!IsPackageName(app)) return {};
  return {Kind::kNumberedApp, app, number, total};
}

// "[PKG] Success" or "[PKG] Failure".
CompileLine AppVerdict(std::string_view line) {
  for (const auto& [end, kind] : {std::pair{kAppSuccessEnd, Kind::kAppSucceeded}, {kAppFailureEnd, Kind::kAppFailed}}) {
    if (!line.ends_with(end)) continue;
    const std::string_view app = line.substr(1, line.size() - 1 - end.size());
    return IsPackageName(app) ? CompileLine{kind, app} : CompileLine{};
  }
  return {};
}

// "Failure: package PKG could not be compiled" or "Failure: the following
// packages could not be compiled: A, B, C", each name a package name.
CompileLine AppsFailed(std::string_view line) {
  std::string_view apps;
  if (line.starts_with(kSeveralFailed)) {
    apps = line.substr(kSeveralFailed.size());
  } else if (line.starts_with(kOneFailed) && line.ends_with(kOneFailedEnd) &&
             line.size() > kOneFailed.size() + kOneFailedEnd.size()) {
    apps = line.substr(kOneFailed.size(), line.size() - kOneFailed.size() - kOneFailedEnd.size());
  }
  bool all_packages = !apps.empty();
  ForEachFailedApp(apps, [&](std::string_view app) { all_packages = all_packages && IsPackageName(app); });
  return all_packages ? CompileLine{Kind::kAppsFailed, apps} : CompileLine{};
}

}  // namespace

CompileLine ClassifyCompileLine(std::string_view line) {
  if (line.empty()) return {};
  if (line.front() == '[') return AppVerdict(line);
  if (IsDigit(line.front())) return NumberedApp(line);
  if (line == kSuccess) return {Kind::kSucceeded, {}};
  if (line == kFailure) return {Kind::kFailed, {}};
  if (line.starts_with(kNotFound) && IsPackageName(line.substr(kNotFound.size()))) {
    return {Kind::kNotInstalled, line.substr(kNotFound.size())};
  }
  return AppsFailed(line);
}
