/*
 * Picks app names out of a compile's output as it streams in. Chunks go through the line reader to
 * ReadLine, which tries the two known line forms, and Keep stores a matching name once, within a
 * byte limit. Finish comes after the last Feed, for a last line without a line end.
 */
#include "compiled_apps.h"

#include <algorithm>

namespace {

constexpr std::string_view kAppDoneEnd = "] Success";

bool IsPackageName(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t[],:") == std::string_view::npos;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "N/M: PKG": the package, or nothing.
std::string_view ProgressApp(std::string_view line) {
  // In "3/120: com.a" the slash is at 1 and the colon at 5, so the numbers are "3" and "120" and
  // the name starts at 7.
  const std::size_t slash = line.find('/');
  const std::size_t colon = line.find(": ");
  if (slash == std::string_view::npos || colon == std::string_view::npos || slash > colon) return {};
  if (!IsNumber(line.substr(0, slash)) || !IsNumber(line.substr(slash + 1, colon - slash - 1))) return {};
  const std::string_view app = line.substr(colon + 2);
  return IsPackageName(app) ? app : std::string_view{};
}

// "[PKG] Success": the package, or nothing.
std::string_view AppDone(std::string_view line) {
  if (!line.starts_with('[') || !line.ends_with(kAppDoneEnd)) return {};
  // The ending begins with ']', so it cannot overlap the opening '[' and the length never
  // underflows: "[com.a] Success" gives 15 - 1 - 9 = 5.
  const std::string_view app = line.substr(1, line.size() - 1 - kAppDoneEnd.size());
  return IsPackageName(app) ? app : std::string_view{};
}

}  // namespace

void CompiledAppsReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes, [this](std::string_view line) { ReadLine(line); });
}

void CompiledAppsReader::Finish() {
  lines_.Finish([this](std::string_view line) { ReadLine(line); });
}

void CompiledAppsReader::ReadLine(std::string_view line) {
  if (const std::string_view app = ProgressApp(line); !app.empty()) return Keep(app);
  if (const std::string_view app = AppDone(line); !app.empty()) Keep(app);
}

void CompiledAppsReader::Keep(std::string_view app) {
  // The name is kept twice, in the list and in the set.
  if (kept_bytes_ + 2 * app.size() > kMaxKeptBytes) return;
  // The set turns repeats away before they reach the list or the byte count.
  if (!kept_.emplace(app).second) return;
  apps_.emplace_back(app);
  kept_bytes_ += 2 * app.size();
}
