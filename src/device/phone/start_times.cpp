/*
 * Picks the apps to time and turns their measured starts into figures that can be compared.
 * CompareStarts sets the medians of two measurements against each other and lets a change count
 * only when it passes both the runs' spread and a least percentage. Summarize counts those
 * outcomes and borrows AppStartTimes::Median for the typical gain. The table that gives AppsToTime
 * its leading order also answers EverydayName.
 */
#include "start_times.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "package_name.h"

namespace {

// The apps most phones in China carry and open every day, in the order
// they are timed, each by the name its users know it by.
struct EverydayApp {
  std::string_view package;
  std::string_view name;
};

// Row order is timing order. The size must grow with the rows: one set too large would add rows
// with an empty package and name.
constexpr std::array<EverydayApp, 14> kEverydayApps = {{
    {"com.tencent.mm", "微信"},
    {"com.eg.android.AlipayGphone", "支付宝"},
    {"com.ss.android.ugc.aweme", "抖音"},
    {"com.taobao.taobao", "淘宝"},
    {"com.tencent.mobileqq", "QQ"},
    {"com.sankuai.meituan", "美团"},
    {"com.xunmeng.pinduoduo", "拼多多"},
    {"tv.danmaku.bili", "哔哩哔哩"},
    {"com.sina.weibo", "微博"},
    {"com.autonavi.minimap", "高德地图"},
    {"com.jingdong.app.mall", "京东"},
    {"com.xingin.xhs", "小红书"},
    {"com.smile.gifmaker", "快手"},
    {"com.baidu.searchbox", "百度"},
}};

// Phone makers ship updatable apps of their own that `-3` lists as the
// user's: they are not what the user installed or opens.
constexpr std::array<std::string_view, 16> kPhoneMakers = {
    "android.",
    "com.android.",
    "com.google.android.",
    "com.miui.",
    "com.xiaomi.",
    "com.huawei.",
    "com.hihonor.",
    "com.oppo.",
    "com.coloros.",
    "com.heytap.",
    "com.vivo.",
    "com.bbk.",
    "com.samsung.",
    "com.sec.",
    "com.oneplus.",
    "com.meizu.",
};

bool IsPhoneMakers(std::string_view app) {
  return std::any_of(
      kPhoneMakers.begin(), kPhoneMakers.end(), [&](std::string_view prefix) { return app.starts_with(prefix); });
}

}  // namespace

std::vector<std::string> AppsToTime(const std::vector<std::string>& listed) {
  std::vector<std::string> apps;
  const auto is_listed = [&](std::string_view app) {
    return std::find(listed.begin(), listed.end(), app) != listed.end();
  };
  for (const EverydayApp& app : kEverydayApps) {
    if (is_listed(app.package)) apps.emplace_back(app.package);
  }
  for (const std::string& app : listed) {
    // Skips the apps the first pass placed and names listed twice. The name and maker checks apply
    // to this pass only; the first takes its names from the table.
    const bool taken = std::find(apps.begin(), apps.end(), app) != apps.end();
    if (!taken && IsPackageName(app) && !IsPhoneMakers(app)) apps.push_back(app);
  }
  return apps;
}

std::string_view EverydayName(std::string_view app) {
  const auto known = std::find_if(
      kEverydayApps.begin(), kEverydayApps.end(), [&](const EverydayApp& everyday) { return everyday.package == app; });
  // The name found is a view into the constant table, so it stays valid after the argument is
  // gone.
  return known != kEverydayApps.end() ? known->name : std::string_view();
}

int AppStartTimes::Median() const {
  if (millis.empty()) return 0;
  // Sorting a copy keeps millis in the order the runs took place.
  std::vector<int> sorted = millis;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  // An even count averages the middle two and drops the fraction: 400, 410, 425 and 500 give 835 /
  // 2 = 417.
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

int AppStartTimes::Spread() const {
  if (millis.empty()) return 0;
  const auto [fastest, slowest] = std::minmax_element(millis.begin(), millis.end());
  return *slowest - *fastest;
}

StartComparison CompareStarts(const AppStartTimes& before, const AppStartTimes& after) {
  constexpr int kLeastPercent = 3;
  const int first = before.Median();
  const int change = after.Median() - first;
  // A `before` without runs has a median of 0, which would be the divisor below.
  if (first <= 0) return {};
  // Adding `first` rounds to the nearest percent: from 800 to 700 ms, (100 * 200 + 800) / 1600 =
  // 13 for 12.5 %. 200LL makes the product a long long, so it can't overflow an int.
  const int percent = static_cast<int>((std::abs(change) * 200LL + first) / (2LL * first));
  // With spreads of 40 and 60 ms, a change of 60 still counts as none and 61 goes on to the
  // percentage, which is tested after rounding: 2.5 % passes as 3.
  if (std::abs(change) <= std::max(before.Spread(), after.Spread()) || percent < kLeastPercent) return {};
  return {change < 0 ? StartChange::kFaster : StartChange::kSlower, percent};
}

StartSummary Summarize(const std::vector<StartComparison>& comparisons) {
  StartSummary summary;
  std::vector<int> faster;
  for (const StartComparison& comparison : comparisons) {
    switch (comparison.change) {
      case StartChange::kFaster: faster.push_back(comparison.percent); break;
      case StartChange::kSlower: ++summary.slower; break;
      case StartChange::kUnchanged: ++summary.unchanged; break;
    }
  }
  summary.faster = faster.size();
  if (!faster.empty()) summary.faster_median_percent = AppStartTimes{{}, faster}.Median();
  return summary;
}
