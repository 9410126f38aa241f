#include "nothing_compiled.h"

#include <algorithm>

#include "trouble_words.h"

namespace {

constexpr std::string_view kNothingCompiled = ", 没有编译任何应用.";

std::vector<std::string> Lines(std::string_view cause, std::string_view step) {
  return {std::string(cause).append(kNothingCompiled), std::string(step)};
}

std::vector<std::string> Lines(const TroubleWords& words) { return Lines(words.cause, words.step); }

// adb's troubles with the phone: each refuses before anything runs on it.
// Another adb is none of them: it only explains them, or a link cut later.
std::optional<std::vector<std::string>> TroubleLines(const std::vector<AdbTrouble>& troubles) {
  const auto refused = std::find_if(
      troubles.begin(), troubles.end(), [](AdbTrouble trouble) { return trouble != AdbTrouble::kOtherAdb; });
  if (refused == troubles.end()) return std::nullopt;
  const TroubleWords cause = WordsFor(*refused);
  if (std::find(troubles.begin(), troubles.end(), AdbTrouble::kOtherAdb) == troubles.end()) return Lines(cause);
  const TroubleWords other = WordsFor(AdbTrouble::kOtherAdb);
  return Lines(std::string(cause.cause).append(", 且").append(other.cause), other.step);
}

}  // namespace

std::optional<std::vector<std::string>> NothingCompiledLines(const WhyNothingCompiled& why) {
  if (why.apps_reported > 0) return std::nullopt;
  if (why.not_started) return Lines("电脑无法运行 adb 命令 (" + *why.not_started + ")", kRestartComputerStep);
  if (why.adb_missing) return Lines(AdbMissingWords(why.search));
  return TroubleLines(why.troubles);
}
