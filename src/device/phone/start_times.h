#pragma once

// How fast a phone's apps start, as Kestrova measures it: which apps it
// times, each one's cold starts, and what two measurements of the same app
// say about each other. Nothing here is more than the figures show.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How many apps one measurement times: about a minute in all.
inline constexpr std::size_t kAppsTimed = 5;
// Each app's cold starts in one measurement; its median is its figure.
inline constexpr std::size_t kRunsPerApp = 3;

// The apps the user installed (`listed`, as `list packages -3` named them)
// in the order the timing tries them until kAppsTimed have a launcher
// activity: the ones most phones in China carry and are opened every day
// first, in that order, then the others as listed. Names that are no
// package names and the phone maker's own apps are left out.
std::vector<std::string> AppsToTime(const std::vector<std::string>& listed);

// The name users know an everyday app by ("微信" for com.tencent.mm);
// empty for any other app.
std::string_view EverydayName(std::string_view app);

// One app's cold starts, in milliseconds, in the order they ran.
struct AppStartTimes {
  std::string app;
  std::vector<int> millis;

  // The middle run; one slow or fast run does not move it.
  int Median() const;
  // Slowest less fastest: how much the runs disagreed.
  int Spread() const;
};

enum class StartChange { kFaster, kSlower, kUnchanged };

struct StartComparison {
  StartChange change = StartChange::kUnchanged;
  int percent = 0;  // of the first median, rounded; 0 when unchanged
};

// A change of the median inside the runs' own spread (the larger of the
// two) or under a few percent is no change: a cold start varies that much
// between runs on its own.
StartComparison CompareStarts(const AppStartTimes& before, const AppStartTimes& after);

struct StartSummary {
  std::size_t faster = 0;
  std::size_t slower = 0;
  std::size_t unchanged = 0;
  // The median of the faster apps' percentages; nothing when none is faster.
  std::optional<int> faster_median_percent;
};

StartSummary Summarize(const std::vector<StartComparison>& comparisons);
