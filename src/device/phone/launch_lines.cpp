#include "launch_lines.h"

#include <charconv>

#include "console/trimmed.h"
#include "line_reader.h"
#include "package_name.h"

namespace {

template <typename OnLine>
void EachLine(std::string_view output, OnLine&& on_line) {
  LineReader lines;
  lines.Feed(output, on_line);
  lines.Finish(on_line);
}

// A class name as the phone flattens it: ".Main" for one inside the package,
// else the whole name. An inner class's "$" is refused with anything else:
// both shells on the way would read it.
bool IsClassName(std::string_view name) { return name != "." && IsPackageName(name); }

std::optional<int> Millis(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// The value after "KEY: " on a line that starts with it.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
  if (!line.starts_with(key) || line.size() < key.size() + 1 || line[key.size()] != ':') return std::nullopt;
  return Trimmed(line.substr(key.size() + 1));
}

}  // namespace

LauncherActivity ReadLauncherActivity(std::string_view package, std::string_view output) {
  LauncherActivity activity;
  // The component is the last line that names one; vendor lines and the
  // "priority=..." line come before it.
  EachLine(output, [&](std::string_view raw) {
    const std::string_view line = Trimmed(raw);
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos || line.find(' ') != std::string_view::npos) return;
    const std::string_view owner = line.substr(0, slash);
    const std::string_view name = line.substr(slash + 1);
    const bool usable = owner == package && IsPackageName(owner) && IsClassName(name);
    activity.kind = usable ? LauncherActivity::Kind::kFound : LauncherActivity::Kind::kUnusable;
    activity.component = usable ? std::string(line) : std::string();
  });
  return activity;
}

LaunchRun ReadLaunchRun(std::string_view output) {
  std::optional<std::string_view> status;
  std::optional<int> total;
  std::optional<int> wait;
  bool error = false;
  LaunchRun run;
  EachLine(output, [&](std::string_view raw) {
    const std::string_view line = Trimmed(raw);
    if (line.starts_with("Stopping:") || line.starts_with("Starting:")) run.answered = true;
    if (line.starts_with("Error") || line.starts_with("Exception") || line.starts_with("java.")) error = true;
    if (const auto value = Field(line, "Status")) {
      status = *value;
      run.answered = true;
    }
    if (const auto value = Field(line, "LaunchState")) run.launch_state = std::string(*value);
    if (const auto value = Field(line, "TotalTime")) total = Millis(*value);
    if (const auto value = Field(line, "WaitTime")) wait = Millis(*value);
  });
  run.answered |= error;
  if (status == "timeout") {
    run.outcome = LaunchRun::Outcome::kTimedOut;
    return run;
  }
  run.millis = total ? total : wait;
  const bool started = status == "ok" && !error && run.millis;
  run.outcome = started ? LaunchRun::Outcome::kStarted : LaunchRun::Outcome::kFailed;
  if (!started) run.millis.reset();
  return run;
}

bool ReadScreenLocked(std::string_view output) {
  // dumpsys power: a screen that is off (Asleep) or shows a dream or the
  // always-on display (Dreaming, Dozing). dumpsys window policy: the
  // keyguard, as the window manager and its keyguard delegate tell it on
  // the releases that print each.
  static constexpr std::string_view kLockedWords[] = {"mShowingLockscreen=true",
                                                      "mDreamingLockscreen=true",
                                                      "showing=true",
                                                      "dreaming=true",
                                                      "isStatusBarKeyguard=true"};
  bool locked = false;
  EachLine(output, [&](std::string_view raw) {
    const std::string_view line = Trimmed(raw);
    if (line.starts_with("mWakefulness=")) locked |= line != "mWakefulness=Awake";
    // Several fields share a line, each after a blank.
    for (const std::string_view word : kLockedWords) {
      const std::size_t at = line.find(word);
      if (at != std::string_view::npos && (at == 0 || line[at - 1] == ' ')) locked = true;
    }
  });
  return locked;
}
