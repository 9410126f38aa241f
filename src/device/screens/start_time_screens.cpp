/*
 * Turns the figures of a start-time measurement into the lines of its screens; nothing here opens
 * an app or stores a result. Each public function builds one screen or title, and rows with
 * figures or reasons are padded to a common width so that these line up. ComparedStartTimes does
 * the most: it pairs each app's two measurements, has CompareStarts judge each pair, and hands the
 * judgements to Summarize, whose totals Verdict puts into one sentence.
 */
#include "start_time_screens.h"

#include <algorithm>

#include "console/line_layout.h"

namespace {

// Package names run long; past this the figures stop lining up.
constexpr std::size_t kWidestApp = 40;

// An everyday app by the name users know, its package beside it:
// "微信 (com.tencent.mm)"; any other by its package.
std::string AppLabel(std::string_view app) {
  const std::string_view name = EverydayName(app);
  return name.empty() ? std::string(app) : std::string(name) + " (" + std::string(app) + ")";
}

std::string Indented(std::string_view app, std::size_t width) { return "  " + PadRight(AppLabel(app), width); }

// Works for any row type with an `app` field, here AppStartTimes and AppNotTimed. Widths come from
// Columns because size() counts bytes, which is not the width Chinese text takes on the console.
template <typename Apps>
std::size_t AppColumn(const Apps& apps) {
  std::size_t width = 0;
  for (const auto& each : apps) width = std::max(width, Columns(AppLabel(each.app)));
  return std::min(width, kWidestApp);
}

std::string_view Reason(NotTimed why) {
  switch (why) {
    case NotTimed::kNoActivity: return "没有可以打开的界面";
    case NotTimed::kUnusableName: return "手机给出的界面名称无法使用";
    case NotTimed::kTimedOut: return "手机很久都没能打开它";
    case NotTimed::kFailed: return "手机无法打开它";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers that check
  // switches can point out a reason added without its text.
  return {};
}

void AddNotTimed(std::vector<std::string>& lines, const std::vector<AppNotTimed>& not_timed) {
  // Returns before the heading, so callers may pass an empty list without testing it.
  if (not_timed.empty()) return;
  lines.emplace_back("以下应用未测速:");
  const std::size_t width = AppColumn(not_timed);
  for (const AppNotTimed& app : not_timed)
    lines.push_back(Indented(app.app, width) + "  " + std::string(Reason(app.why)));
}

std::string Millis(int millis) { return std::to_string(millis) + " ms"; }

// Right-aligned, so the arrows of the rows stand in one column up to 9999 ms.
std::string MillisColumn(int millis) {
  constexpr std::size_t kWidth = 7;
  const std::string text = Millis(millis);
  // The test comes before the subtraction because both sizes are unsigned, and 7 - 8 would wrap to
  // a huge count. "850 ms" gets one space, "9999 ms" none, and "12000 ms" runs one column over.
  return std::string(text.size() < kWidth ? kWidth - text.size() : 0, ' ') + text;
}

std::string ChangeText(const StartComparison& comparison) {
  switch (comparison.change) {
    case StartChange::kFaster: return "快 " + std::to_string(comparison.percent) + "%";
    case StartChange::kSlower: return "慢 " + std::to_string(comparison.percent) + "%";
    case StartChange::kUnchanged: return "变化不明显";
  }
  return {};
}

// "编译后 3 个应用启动变快 (中位数快 26%), 1 个变化不明显, 1 个变慢."
// (Built by appending: GCC 12 warns wrongly about "..." + std::to_string(n).)
std::string Verdict(const StartSummary& summary, std::string_view since) {
  if (summary.faster + summary.slower + summary.unchanged == 0) return "没有应用两次都测到, 无法对比.";
  std::string verdict(since);
  // `since` decides the spacing: a comma is followed by a space in either case, but "编译后" gets one
  // only before a digit, giving "编译后 3 个应用" yet "编译后没有应用".
  if (since.ends_with(',')) verdict.append(" ");
  if (summary.faster > 0) {
    if (!since.ends_with(',')) verdict.append(" ");
    verdict.append(std::to_string(summary.faster)).append(" 个应用启动变快 (中位数快 ");
    // Relies on Summarize setting the median whenever `faster` is above zero; an empty optional
    // must not be dereferenced here.
    verdict.append(std::to_string(*summary.faster_median_percent)).append("%)");
  } else {
    verdict.append("没有应用启动明显变快");
  }
  // Unchanged apps are counted only beside faster ones. With 0 faster, 2 unchanged and 1 slower
  // the sentence after `since` reads "没有应用启动明显变快, 1 个变慢.", with the two left unmentioned.
  if (summary.unchanged > 0 && summary.faster > 0) {
    verdict.append(", ").append(std::to_string(summary.unchanged)).append(" 个变化不明显");
  }
  if (summary.slower > 0) verdict.append(", ").append(std::to_string(summary.slower)).append(" 个变慢");
  return verdict.append(".");
}

}  // namespace

std::vector<std::string> StartTimesQuestion(const std::vector<std::string>& apps,
                                            const std::vector<AppNotTimed>& not_timed) {
  std::vector<std::string> lines{"将在手机上测试以下 " + std::to_string(apps.size()) + " 个应用的启动速度:"};
  for (const std::string& app : apps) lines.push_back("  " + AppLabel(app));
  AddNotTimed(lines, not_timed);
  lines.insert(lines.end(),
               {"",
                "每个应用会先被关闭再打开, 共 " + std::to_string(kRunsPerApp) + " 次, 全部约需 1 分钟.",
                "请先解锁手机并保持亮屏, 放在桌上不要操作.",
                std::string(kStartOrBack)});
  return lines;
}

std::vector<std::string> NothingToTime(const std::vector<AppNotTimed>& not_timed) {
  std::vector<std::string> lines{"手机上没有可以测速的应用 (需要是自己安装, 且有桌面图标的应用)."};
  AddNotTimed(lines, not_timed);
  return lines;
}

std::vector<std::string> UnlockFirst() {
  return {"手机屏幕已锁定或已熄灭, 这样测到的不是应用的启动速度, 测速已停止.", "请先解锁手机并保持亮屏."};
}

std::string TimingTitle(std::size_t app_number, std::size_t apps, std::string_view app, std::size_t run) {
  return "测速中 " + std::to_string(app_number) + "/" + std::to_string(apps) + " " + std::string(app) + " 第 " +
         std::to_string(run) + " 次";
}

std::vector<std::string> FirstStartTimes(const std::vector<AppStartTimes>& figures,
                                         const std::vector<AppNotTimed>& not_timed, StartMoment moment) {
  std::vector<std::string> lines{"各应用的冷启动时间 (" + std::to_string(kRunsPerApp) + " 次的中位数):"};
  const std::size_t width = AppColumn(figures);
  for (const AppStartTimes& app : figures) {
    lines.push_back(Indented(app.app, width) + "  冷启动 " + Millis(app.Median()));
  }
  AddNotTimed(lines, not_timed);
  lines.emplace_back("");
  lines.emplace_back(moment == StartMoment::kAfterCompile
                         ? "结果已记下; 以后再编译这台手机, 完成后输入 T 即可对比."
                         : "结果已记下; 编译完成后输入 T, 即可对比编译前后的启动速度.");
  return lines;
}

std::vector<std::string> ComparedStartTimes(const std::vector<AppStartTimes>& first,
                                            const std::vector<AppStartTimes>& now,
                                            const std::vector<AppNotTimed>& not_timed, StartMoment moment,
                                            bool first_after_compile) {
  // Only a first measurement taken before a compile and a present one taken after it can be called
  // before and after; any other pair is labelled first and current.
  const bool before_and_after = moment == StartMoment::kAfterCompile && !first_after_compile;
  std::vector<std::string> lines{before_and_after ? "各应用的冷启动时间 (编译前 → 编译后):"
                                                  : "各应用的冷启动时间 (第一次测速 → 本次):"};
  const std::size_t width = AppColumn(now);
  std::vector<StartComparison> comparisons;
  // Rows follow `now`, so an app found only in `first` gets no row and does not count in the
  // verdict.
  for (const AppStartTimes& app : now) {
    const auto earlier =
        std::find_if(first.begin(), first.end(), [&](const AppStartTimes& figures) { return figures.app == app.app; });
    std::string line = Indented(app.app, width) + "  ";
    if (earlier == first.end()) {
      // Not timed the first time: nothing to set beside it.
      lines.push_back(line + "冷启动 " + Millis(app.Median()));
      continue;
    }
    // Only paired apps are collected, so those without an earlier figure stay out of the summary.
    comparisons.push_back(CompareStarts(*earlier, app));
    lines.push_back(line + MillisColumn(earlier->Median()) + " → " + MillisColumn(app.Median()) + "  " +
                    ChangeText(comparisons.back()));
  }
  AddNotTimed(lines, not_timed);
  lines.emplace_back("");
  lines.push_back(Verdict(Summarize(comparisons), before_and_after ? "编译后" : "与第一次相比,"));
  return lines;
}

std::vector<std::string> TimingCutShort(std::size_t timed, std::size_t apps, const std::vector<AppStartTimes>& figures,
                                        bool kept) {
  std::vector<std::string> lines{"手机连接中断, 测速未完成 (已测完 " + std::to_string(timed) + "/" +
                                 std::to_string(apps) + " 个应用" + (kept ? ", 结果已记下)." : ").")};
  // With no figures the width is 0 and no rows follow, leaving the verdict and the next step.
  const std::size_t width = AppColumn(figures);
  for (const AppStartTimes& app : figures) {
    lines.push_back(Indented(app.app, width) + "  冷启动 " + Millis(app.Median()));
  }
  lines.emplace_back("请检查 USB 线是否插好, 然后在主菜单 1 中输入 T 再测一次.");
  return lines;
}

std::vector<std::string> PhoneNotAnswering() {
  return {"手机没有回应, 没有测速.", "请检查 USB 线是否插好, 然后在主菜单 1 中输入 T 再测一次."};
}
