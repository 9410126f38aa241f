#include "compile_scanner.h"

namespace {

constexpr std::string_view kOneFailed = "Failure: package ";
constexpr std::string_view kOneFailedEnd = " could not be compiled";
constexpr std::string_view kSeveralFailed = "Failure: the following packages could not be compiled: ";
constexpr std::string_view kAppFailedEnd = "] Failure";

std::string_view WithoutCarriageReturn(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// A package name as the phone prints it: no blanks, no brackets, no commas.
bool IsPackageName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t[],") == std::string_view::npos;
}

// "[PKG] Failure": the package, or nothing.
std::string_view AppFailure(std::string_view line) {
  if (!line.starts_with('[') || !line.ends_with(kAppFailedEnd)) return {};
  const std::string_view app = line.substr(1, line.size() - 1 - kAppFailedEnd.size());
  return IsPackageName(app) ? app : std::string_view{};
}

// "Failure: package PKG could not be compiled": the package, or nothing.
std::string_view PackageFailure(std::string_view line) {
  if (!line.starts_with(kOneFailed) || !line.ends_with(kOneFailedEnd)) return {};
  const std::string_view app = line.substr(kOneFailed.size(), line.size() - kOneFailed.size() - kOneFailedEnd.size());
  return IsPackageName(app) ? app : std::string_view{};
}

// "Failure: the following packages could not be compiled: A, B, C": the
// packages, or none if any of them is not a package name.
std::vector<std::string_view> PackagesFailure(std::string_view line) {
  if (!line.starts_with(kSeveralFailed)) return {};
  std::vector<std::string_view> apps;
  std::string_view rest = line.substr(kSeveralFailed.size());
  for (;;) {
    const std::size_t comma = rest.find(", ");
    const std::string_view app = rest.substr(0, comma);
    if (!IsPackageName(app)) return {};
    apps.push_back(app);
    if (comma == std::string_view::npos) return apps;
    rest.remove_prefix(comma + 2);
  }
}

}  // namespace

void CompileScanner::Feed(std::string_view bytes) {
  for (std::size_t end = 0; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    const std::string_view piece = bytes.substr(0, end);
    if (line_.empty() && !overlong_) {
      // The whole line lies in this chunk: read where it lies, uncopied.
      if (piece.size() <= kMaxLine) ScanLine(WithoutCarriageReturn(piece));
    } else {
      Keep(piece);
      EndLine();
    }
  }
  Keep(bytes);
}

void CompileScanner::Finish() { EndLine(); }

void CompileScanner::Keep(std::string_view piece) {
  if (!overlong_ && line_.size() + piece.size() <= kMaxLine) {
    line_.append(piece);
  } else {
    overlong_ = true;
    line_.clear();
  }
}

void CompileScanner::EndLine() {
  if (!overlong_) ScanLine(WithoutCarriageReturn(line_));
  line_.clear();
  overlong_ = false;
}

void CompileScanner::ScanLine(std::string_view line) {
  if (const std::string_view app = AppFailure(line); !app.empty()) return AddFailedApp(app);
  if (const std::string_view app = PackageFailure(line); !app.empty()) return AddFailedApp(app);
  for (const std::string_view app : PackagesFailure(line)) AddFailedApp(app);
}

void CompileScanner::AddFailedApp(std::string_view app) {
  // The name is kept twice, in the list and in the set.
  if (listed_bytes_ + 2 * app.size() > kMaxListedBytes) {
    if (!listed_.contains(std::string(app))) ++unlisted_failures_;
    return;
  }
  if (!listed_.emplace(app).second) return;
  failed_apps_.emplace_back(app);
  listed_bytes_ += 2 * app.size();
}
