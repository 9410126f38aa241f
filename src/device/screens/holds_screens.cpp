/*
 * Turns the compile state read from phones into Chinese text: the summary lines of what still
 * holds, the per-phone count, and the screen shown before a compile. PhoneBeforeOf reduces one
 * phone's holds to figures for the chosen mode; HoldsBeforeScreenOf adds those figures up for the
 * wording but takes times from the single phones. The letters it offers are collected in the
 * screen it returns, and HoldsBeforeAnswer matches the typed line against that same list. No state
 * is kept between calls, so whoever shows the screen again sets `refused` in the facts.
 */
#include "holds_screens.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "compile_done.h"
#include "console/answer.h"
#include "screen_fit.h"
#include "start_time_screens.h"

namespace {

// PaceOf indexes kRoughPerApp by the HeldMode value without a check, so this must cover each mode.
constexpr std::size_t kModes = 2;

// A compile's time for each app where the phone's own is not known: about
// what a phone of recent years takes (212 apps in Speed in some 35 minutes).
constexpr std::array<std::chrono::seconds, kModes> kRoughPerApp = {std::chrono::seconds(10), std::chrono::seconds(20)};

// Rows the names of failing apps may take on the screen before a compile.
constexpr std::size_t kFailingRows = 4;

std::string_view MenuName(HeldMode mode) { return ModeName(mode == HeldMode::kEverything ? "everything" : "speed"); }

// The causes in plain words, in the order they are named.
constexpr std::array<LostCause, kLostCauses> kCauseOrder = {
    LostCause::kAppUpdate, LostCause::kSystemUpdate, LostCause::kLowStorage, LostCause::kUndo, LostCause::kUnnamed};

// Empty words mean there is no cause to name. CauseLine tests for that and switches to the
// phone's-default wording.
std::string_view CauseWords(LostCause cause) {
  switch (cause) {
    case LostCause::kAppUpdate: return "应用更新";
    case LostCause::kSystemUpdate: return "系统更新";
    case LostCause::kLowStorage: return "存储空间不足";
    case LostCause::kUndo: return "撤销编译";
    case LostCause::kUnnamed: return {};
  }
  return {};
}

// Apps whose record no longer says what replaced a compile: the phone
// compiled them at rest since, or never had them compiled from the shell
// (a compile cut short); both are where the phone itself left them.
constexpr std::string_view kAtThePhonesDefault = "为手机默认的编译方式";

// One cause alone: "因应用更新已恢复默认".
std::string CauseLine(LostCause cause) {
  const std::string_view words = CauseWords(cause);
  return words.empty() ? std::string(kAtThePhonesDefault) : "因" + std::string(words) + "已恢复默认";
}

// The typed zero makes the sum run in std::size_t; a plain 0 would make it an int.
std::size_t Sum(const std::array<std::size_t, kLostCauses>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

// "因应用更新或系统更新已恢复默认": the causes named.
std::string LostWords(const std::array<std::size_t, kLostCauses>& lost) {
  // Needs at least one named cause with a count above zero, or the sentence would have "因" with
  // nothing after it. HoldsLine calls this only when its count without kUnnamed is above zero.
  std::string named;
  for (const LostCause cause : kCauseOrder) {
    if (lost[static_cast<std::size_t>(cause)] == 0 || cause == LostCause::kUnnamed) continue;
    if (!named.empty()) named += "或";
    named += CauseWords(cause);
  }
  return "因" + named + "已恢复默认";
}

std::string Count(std::size_t count) { return std::to_string(count) + " 个"; }

std::string StillHolds(HeldMode mode) { return "仍保持 " + std::string(MenuName(mode)) + " 编译"; }

std::chrono::milliseconds PaceOf(const PhoneBefore& phone, HeldMode mode) {
  return phone.per_app.value_or(kRoughPerApp[static_cast<std::size_t>(mode)]);
}

// The phones compile at once: the slowest one's time.
template <typename AppsOf>
std::chrono::seconds Longest(const HoldsBeforeFacts& facts, AppsOf apps_of) {
  // Times are compared, not added: 100 apps at 3 s and 50 apps at 4 s give 300 s, not 500 s.
  std::chrono::seconds longest{0};
  for (const PhoneBefore& phone : facts.phones) {
    const std::chrono::milliseconds time =
        PaceOf(phone, facts.mode) * static_cast<std::chrono::milliseconds::rep>(apps_of(phone));
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::seconds>(time));
  }
  return longest;
}

// One phone without a measured pace is enough for the whole estimate to be called rough.
bool PaceKnown(const HoldsBeforeFacts& facts) {
  return std::all_of(
      facts.phones.begin(), facts.phones.end(), [](const PhoneBefore& phone) { return phone.per_app.has_value(); });
}

// The phones' figures added up.
PhoneBefore Total(const std::vector<PhoneBefore>& phones) {
  // per_app stays empty in the total, as paces cannot be added. Times must come from the single
  // phones through Longest.
  PhoneBefore total;
  for (const PhoneBefore& phone : phones) {
    total.apps += phone.apps;
    total.holding += phone.holding;
    total.holding_speed += phone.holding_speed;
    total.holding_everything += phone.holding_everything;
    total.lower += phone.lower;
    for (std::size_t i = 0; i < kLostCauses; ++i) total.lost[i] += phone.lost[i];
    total.never_compiled += phone.never_compiled;
    total.left += phone.left;
  }
  return total;
}

// Why the apps that do not hold the mode do not, a line for each reason.
std::vector<std::string> WhyNotLines(const PhoneBefore& total, HeldMode mode) {
  // These counts explain the number of apps not holding that HoldsBeforeScreenOf shows above them.
  // A cause left out of kCauseOrder would still be in that number but get no line here.
  std::vector<std::string> lines;
  auto add = [&](std::size_t count, const std::string& why) {
    if (count > 0) lines.push_back("  " + Count(count) + why);
  };
  for (const LostCause cause : kCauseOrder) add(total.lost[static_cast<std::size_t>(cause)], CauseLine(cause));
  add(total.lower, "仅为 Speed 编译, 不是 " + std::string(MenuName(mode)));
  add(total.never_compiled, "尚未编译");
  return lines;
}

std::string Where(std::size_t phones) {
  return phones > 1 ? std::to_string(phones) + " 台手机上" : std::string("这台手机上");
}

}  // namespace

std::optional<std::string> HoldsLine(const PhoneHolds& holds, std::string_view phone) {
  if (!holds.HeldOnce()) return std::nullopt;
  // The phone's own choices are shown with Speed, the lower mode.
  const std::size_t everything = holds.holding[static_cast<std::size_t>(HeldMode::kEverything)];
  // phone_choice has no mode of its own here, so it raises the Speed count even after an
  // Everything compile.
  const std::size_t speed = holds.holding[static_cast<std::size_t>(HeldMode::kSpeed)] + holds.phone_choice;
  // Apps whose cause the record no longer names may not have been part of
  // the last compile at all: they are told apart from it.
  const std::size_t unnamed = holds.lost[static_cast<std::size_t>(LostCause::kUnnamed)];
  // Unnamed losses are taken out before the total is formed. With 100 Everything, 80 Speed, 32
  // named and 5 unnamed losses, the line speaks of 212 apps and adds the 5 at its end. Apps never
  // compiled are not mentioned.
  const std::size_t lost = Sum(holds.lost) - unnamed;
  const std::string rest = unnamed > 0 ? "; 另有 " + Count(unnamed) + std::string(kAtThePhonesDefault) : "";
  std::string line = phone.empty() ? std::string() : "手机 " + std::string(phone) + ": ";
  line += "上次编译的 " + Count(everything + speed + lost) + "应用";
  // The short "all of them" form needs one mode only and no named loss; unnamed losses may still
  // follow it through `rest`.
  if (lost == 0 && (everything == 0 || speed == 0)) {
    return line + "都" + StillHolds(everything > 0 ? HeldMode::kEverything : HeldMode::kSpeed) + rest + ".";
  }
  line += "中, ";
  if (everything > 0) line += Count(everything) + StillHolds(HeldMode::kEverything);
  if (everything > 0 && speed > 0) line += ", ";
  if (speed > 0) line += Count(speed) + StillHolds(HeldMode::kSpeed);
  if (lost > 0) line += "; " + Count(lost) + LostWords(holds.lost);
  return line + rest + ".";
}

std::vector<std::string> HoldsLines(const std::vector<DeviceRow>& ready,
                                    const std::vector<std::optional<PhoneHolds>>& holds) {
  std::vector<std::string> lines;
  // Both lists are matched by position, so they must be in the same order; entries past the
  // shorter one are ignored.
  for (std::size_t i = 0; i < ready.size() && i < holds.size(); ++i) {
    if (!holds[i]) continue;
    if (auto line = HoldsLine(*holds[i], ready.size() > 1 ? std::string_view(ready[i].serial) : "")) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

std::optional<std::string> HoldsCount(const PhoneHolds& holds, HeldMode mode) {
  if (!holds.HeldOnce()) return std::nullopt;
  // Everything also satisfies Speed, but not the reverse. With holding {150, 20} and 10 at the
  // phone's choice, Speed gives 180 and Everything 30. The literal indexes depend on the order of
  // HeldMode's values.
  const std::size_t held = (mode == HeldMode::kSpeed ? holds.holding[0] : 0) + holds.holding[1] + holds.phone_choice;
  return std::to_string(held) + "/" + std::to_string(holds.apps.size()) + " 已编译";
}

bool SomeAppsHold(const PhoneHolds& holds, HeldMode mode) {
  // Apps at the phone's own choice do not count here, unlike in HoldsCount, so a phone with only
  // those returns false.
  return holds.holding[static_cast<std::size_t>(HeldMode::kEverything)] > 0 ||
         (mode == HeldMode::kSpeed && holds.holding[static_cast<std::size_t>(HeldMode::kSpeed)] > 0);
}

PhoneBefore PhoneBeforeOf(const PhoneHolds& holds, HeldMode mode, std::size_t left_out) {
  const std::size_t speed = holds.holding[static_cast<std::size_t>(HeldMode::kSpeed)];
  const std::size_t everything = holds.holding[static_cast<std::size_t>(HeldMode::kEverything)];
  PhoneBefore before;
  before.apps = holds.apps.size();
  before.holding = everything + holds.phone_choice + (mode == HeldMode::kSpeed ? speed : 0);
  before.holding_speed = mode == HeldMode::kSpeed ? speed : 0;
  before.holding_everything = everything;
  // Speed apps are either holding or lower, depending on the mode, never both; otherwise they
  // would be counted twice.
  before.lower = mode == HeldMode::kEverything ? speed : 0;
  before.lost = holds.lost;
  before.never_compiled = holds.never_compiled;
  const std::size_t to_compile = before.lower + Sum(before.lost) + before.never_compiled;
  // The min keeps the unsigned subtraction from wrapping: 10 to compile with 2 left out gives 8,
  // with 12 left out gives 0. per_app is not set here; the caller fills it in when the pace is
  // known.
  before.left = to_compile - std::min(left_out, to_compile);
  return before;
}

HoldsBeforeScreen HoldsBeforeScreenOf(const HoldsBeforeFacts& facts) {
  const PhoneBefore total = Total(facts.phones);
  const std::size_t not_holding = total.lower + Sum(total.lost) + total.never_compiled;
  // The modes the apps hold, as they hold them: Speed chosen, Everything kept.
  std::string mode(MenuName(facts.mode));
  if (total.holding_everything > 0) {
    // holding_speed is zero whenever Everything was chosen, so both names appear only for Speed
    // with a mix of the two.
    mode = total.holding_speed == 0 ? std::string(MenuName(HeldMode::kEverything)) : "Speed 或 Everything";
  }
  HoldsBeforeScreen screen;
  std::vector<std::string>& lines = screen.lines;
  if (not_holding == 0) {
    lines.push_back(Where(facts.phones.size()) + "的 " + Count(total.holding) + "应用都仍保持 " + mode +
                    " 编译, 无需重新编译.");
  } else {
    lines.push_back(Where(facts.phones.size()) + " " + Count(total.holding) + "应用仍保持 " + mode + " 编译, " +
                    Count(not_holding) + "应用没有:");
    const std::vector<std::string> why = WhyNotLines(total, facts.mode);
    lines.insert(lines.end(), why.begin(), why.end());
  }
  if (!facts.failing.empty()) {
    lines.push_back(Count(facts.failing.size()) + "应用在这台手机上两次编译失败, 不再编译:");
    std::vector<std::string> names;
    for (const std::string& app : facts.failing) names.push_back("  " + app);
    const std::vector<std::string> fitted = FitLines(names, kFailingRows, kNarrowColumns);
    lines.insert(lines.end(), fitted.begin(), fitted.end());
  }
  lines.emplace_back("");
  lines.emplace_back(PaceKnown(facts) ? "用时按手机上次编译的速度估算:" : "用时为粗略估计, 实际取决于手机:");
  const std::string on = facts.phones.size() > 1 ? "在 " + std::to_string(facts.phones.size()) + " 台手机上" : "";
  // This can be zero while apps still do not hold the mode, when all of those are left out. R is
  // then neither shown nor accepted.
  if (total.left > 0) {
    const std::chrono::seconds time = Longest(facts, [](const PhoneBefore& phone) { return phone.left; });
    lines.push_back("输入 R 并按 Enter, " + on + "只编译没有保持的 " + Count(total.left) + "应用 (" +
                    EstimateText(time) + ").");
    screen.letters.push_back(kOnlyLeftLetter);
  }
  const std::chrono::seconds all_time = Longest(facts, [](const PhoneBefore& phone) { return phone.apps; });
  lines.push_back("输入 A 并按 Enter, " + on + "重新编译全部 " + Count(total.apps) + "应用 (" + EstimateText(all_time) +
                  ").");
  // Each letter is pushed along with its line, since HoldsBeforeAnswer accepts exactly what is in
  // this list.
  screen.letters.push_back(kAllAgainLetter);
  if (facts.can_time) {
    lines.emplace_back("输入 T 并按 Enter, 先测一测常用应用的启动速度, 编译后即可对比.");
    screen.letters.push_back(kStartTimesLetter);
  }
  // Must come after the last offer, as it names the letters collected so far: R, A and T become
  // "R, A 或 T", A and T become "A 或 T".
  if (facts.refused) {
    std::string letters;
    for (std::size_t i = 0; i < screen.letters.size(); ++i) {
      if (i > 0) letters += i + 1 == screen.letters.size() ? " 或 " : ", ";
      letters += screen.letters[i];
    }
    lines.push_back("请输入 " + letters + "; 直接按 Enter 返回主菜单.");
  } else {
    lines.emplace_back("直接按 Enter 返回主菜单.");
  }
  return screen;
}

std::optional<char> HoldsBeforeAnswer(const HoldsBeforeScreen& screen, std::string_view line) {
  const std::string typed = AsHalfWidth(line);
  // Blank input means going back, so it is told apart from a wrong key before the letters are
  // tried. A letter not offered on this screen, such as T without can_time, ends as kRefused.
  if (TrimBlanks(typed).empty()) return std::nullopt;
  for (const char letter : screen.letters) {
    if (TypedLetter(line, letter)) return letter;
  }
  return kRefused;
}

std::string EstimateText(std::chrono::seconds time) {
  // Adding 30 rounds to the nearest minute: 29 s gives 0 and so "不到 1 分钟", 30 s gives 1. Rounding
  // comes before the split into hours, so 3570 s reads "约 1 小时" and not 60 minutes; 4240 s becomes
  // 71 minutes, "约 1 小时 11 分钟".
  const auto minutes = (time.count() + 30) / 60;
  if (minutes < 1) return "不到 1 分钟";
  if (minutes < 60) return "约 " + std::to_string(minutes) + " 分钟";
  const std::string hours = "约 " + std::to_string(minutes / 60) + " 小时";
  return minutes % 60 == 0 ? hours : hours + " " + std::to_string(minutes % 60) + " 分钟";
}
