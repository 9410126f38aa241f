#include "compile_scanner.h"

#include <algorithm>
#include <charconv>

#include "compile_profiles.h"

namespace {

constexpr std::string_view kOneFailed = "Failure: package ";
constexpr std::string_view kOneFailedEnd = " could not be compiled";
constexpr std::string_view kSeveralFailed = "Failure: the following packages could not be compiled: ";
constexpr std::string_view kAppFailedEnd = "] Failure";
// The shell's "$?" is 0 to 255.
constexpr std::size_t kMaxStatusDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// Where held bytes stand against "MARKER STATUS\n" (or "\r\n"): not it,
// perhaps its start, or the whole of it.
enum class MarkerMatch { kNo, kMaybe, kWhole };

MarkerMatch MatchMarker(std::string_view held) {
  if (held.size() <= kEndMarker.size()) {
    return kEndMarker.starts_with(held) ? MarkerMatch::kMaybe : MarkerMatch::kNo;
  }
  if (!held.starts_with(kEndMarker)) return MarkerMatch::kNo;
  std::string_view status = held.substr(kEndMarker.size());
  const bool ended = status.ends_with('\n');
  if (ended) status.remove_suffix(1);
  const bool carriage_return = status.ends_with('\r');
  if (carriage_return) status.remove_suffix(1);
  if (status.size() > kMaxStatusDigits || !AllDigits(status)) return MarkerMatch::kNo;
  if (ended) return status.empty() ? MarkerMatch::kNo : MarkerMatch::kWhole;
  return carriage_return && status.empty() ? MarkerMatch::kNo : MarkerMatch::kMaybe;
}

// The status of a whole marker line.
int MarkerStatus(std::string_view line) {
  std::string_view digits = line.substr(kEndMarker.size());
  digits = digits.substr(0, digits.find_first_not_of("0123456789"));
  int status = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), status);
  return status;
}

// A package name as the phone prints it: no blanks, no brackets, no commas.
bool IsPackageName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t[],") == std::string_view::npos;
}

// "[PKG] Failure" or "[PKG] Success" (as `ending`): the package, or nothing.
std::string_view AppVerdict(std::string_view line, std::string_view ending) {
  if (!line.starts_with('[') || !line.ends_with(ending)) return {};
  const std::string_view app = line.substr(1, line.size() - 1 - ending.size());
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

std::string_view WithoutCarriageReturn(std::string_view line) {
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

std::string CompileScanner::Feed(std::string_view bytes) {
  std::string shown;
  while (!bytes.empty()) {
    if (held_.empty()) {
      // Up to where the marker could begin, nothing is held back.
      const std::size_t start = bytes.find(kEndMarker.front());
      Show(bytes.substr(0, start), shown);
      if (start == std::string_view::npos) break;
      bytes.remove_prefix(start);
    }
    Take(bytes.substr(0, 1), shown);
    bytes.remove_prefix(1);
  }
  return shown;
}

std::string CompileScanner::Finish() {
  std::string shown;
  while (!held_.empty()) {
    const std::string rest = held_.substr(1);
    Show(std::string_view(held_).substr(0, 1), shown);
    held_.clear();
    Take(rest, shown);
  }
  EndLine();
  return shown;
}

// Held bytes that turn out not to be the marker are shown from their first
// byte on; the others are taken again, as a later one may still start it.
void CompileScanner::Take(std::string_view bytes, std::string& shown) {
  std::string queue(bytes);
  for (std::size_t at = 0; at < queue.size(); ++at) {
    if (held_.empty() && queue[at] != kEndMarker.front()) {
      Show(std::string_view(queue).substr(at, 1), shown);
      continue;
    }
    held_.push_back(queue[at]);
    switch (MatchMarker(held_)) {
      case MarkerMatch::kMaybe: break;
      case MarkerMatch::kNo:
        Show(std::string_view(held_).substr(0, 1), shown);
        queue.insert(at + 1, held_, 1);
        held_.clear();
        break;
      case MarkerMatch::kWhole:
        end_status_ = MarkerStatus(held_);
        held_.clear();
        // A phone line the marker followed without a line end ends here.
        EndLine();
        break;
    }
  }
}

void CompileScanner::Show(std::string_view bytes, std::string& shown) {
  shown.append(bytes);
  ReadLine(bytes);
}

void CompileScanner::ReadLine(std::string_view bytes) {
  for (std::size_t end = 0; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    const std::string_view piece = bytes.substr(0, end);
    if (line_.empty() && !overlong_) {
      // The whole line lies in these bytes: read where it lies, uncopied.
      if (piece.size() <= kMaxLine) ScanLine(WithoutCarriageReturn(piece));
    } else {
      Keep(piece);
      EndLine();
    }
  }
  Keep(bytes);
}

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
  if (const std::string_view app = AppVerdict(line, kAppFailedEnd); !app.empty()) return AddFailedApp(app);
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
