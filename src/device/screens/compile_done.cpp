/*
 * Builds the Chinese sentences that report a finished compile or its undoing, and works out the
 * space an undo freed. The wording depends on which facts are known: an app count of 0 is taken as
 * unknown, and space is mentioned only from kLeastShownKib up. ByMode opens both compile
 * sentences, so they name the mode alike.
 */
#include "compile_done.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "duration_text.h"
#include "size_text.h"

namespace {

// The menu's words for the two compile choices.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kModes = {{
    {"everything", "Everything"},
    {"speed", "Speed"},
}};

std::string ByMode(std::string_view filter) { return "已按 " + std::string(ModeName(filter)) + " 模式"; }

// True also means the value is there, so callers dereference it without another check.
bool Shown(std::optional<std::uint64_t> kib) { return kib && *kib >= kLeastShownKib; }

}  // namespace

// A filter not in kModes comes back as given: the result may view the caller's text and must not
// outlive it.
std::string_view ModeName(std::string_view filter) {
  const auto mode =
      std::find_if(kModes.begin(), kModes.end(), [&](const auto& known) { return known.first == filter; });
  return mode != kModes.end() ? mode->second : filter;
}

std::string CompileDoneLine(const CompileDone& done) {
  std::string line = ByMode(done.filter);
  // Appended piece by piece: GCC 12 warns wrongly about " " + std::to_string(n).
  if (done.apps > 0 && done.phone_apps > done.apps) {
    line.append(": 全部 ").append(std::to_string(done.phone_apps)).append(" 个应用都已编译 (本次 ");
    line.append(std::to_string(done.apps)).append(" 个)");
  } else if (done.apps > 0) {
    line += "编译";
    line.append(" ").append(std::to_string(done.apps)).append(" 个应用");
  } else {
    line += "编译全部应用";
  }
  line += ", 用时 " + DurationText(done.took);
  if (Shown(done.space_took_kib)) line += ", 占用 " + SizeText(*done.space_took_kib) + " 存储空间";
  return line + ".";
}

std::string AllPhonesDoneLine(std::string_view filter, const std::vector<std::size_t>& apps,
                              std::chrono::seconds took) {
  const std::string phones = std::to_string(apps.size()) + " 台手机";
  // A phone that named no app makes any sum a guess.
  const bool each_counted = std::none_of(apps.begin(), apps.end(), [](std::size_t count) { return count == 0; });
  std::string line = ByMode(filter);
  // Counts of 40 and 60 on two phones give 100, an app on both counting twice; 40 and 0 give only
  // the number of phones.
  if (each_counted) {
    line += "在 " + phones + "上编译 " + std::to_string(std::accumulate(apps.begin(), apps.end(), std::size_t{0})) +
            " 个应用";
  } else {
    line += "编译 " + phones + "的全部应用";
  }
  return line + ", 用时 " + DurationText(took) + ".";
}

std::optional<std::string> UndoDoneLine(std::optional<std::uint64_t> freed_kib) {
  if (!Shown(freed_kib)) return std::nullopt;
  return "手机收回了 " + SizeText(*freed_kib) + " 存储空间.";
}

std::optional<std::uint64_t> SpaceFreed(const std::optional<DiskSpace>& before, const std::optional<DiskSpace>& after) {
  // Leaving here when free space did not grow also keeps the unsigned subtraction from wrapping
  // round.
  if (!before || !after || after->available_kib <= before->available_kib) return std::nullopt;
  return after->available_kib - before->available_kib;
}
