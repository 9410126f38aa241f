#include "compile_lines.h"

#include <algorithm>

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

// Reads the count at the start of `text` and takes its digits off; 0 when
// there is none: no digits, too many, or a count of 0 (the phone counts from
// 1, so a 0 is no count of its own).
std::size_t TakeCount(std::string_view& text) {
  const std::size_t end = std::min(text.size(), kMaxDigits + 1);
  std::size_t digits = 0;
  std::size_t count = 0;
  for (; digits < end; ++digits) {
    // One test a digit: below '0' wraps round to a large value.
    const auto digit = static_cast<std::size_t>(static_cast<unsigned char>(text[digits]) - '0');
    if (digit > 9) break;
    count = count * 10 + digit;
  }
  if (digits > kMaxDigits) return 0;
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
