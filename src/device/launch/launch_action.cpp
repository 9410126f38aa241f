// How fast the user's own apps start: the apps to time, the question, three
// cold starts each with the phone's answers read and never shown, and the
// figures beside the phone's first ones.

#include "launch_action.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/shared_screens.h"
#include "device/adb/ask_phones.h"
#include "device/phone/launch_lines.h"
#include "device/phone/package_list.h"
#include "device/screens/device_screens.h"
#include "start_times_kept.h"

namespace {

// A question the phone answers at once; one that has not by then is gone.
constexpr std::chrono::milliseconds kQuestionTimeLimit{10000};
// am gives up on an app that has not shown after 10 s or so and says so;
// this is for a phone that never says anything.
constexpr std::chrono::milliseconds kColdStartTimeLimit{30000};
// A phone's package list or dumpsys power runs to some KiB.
constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;
// Apps tried for a launcher activity before the timing settles for fewer
// than five: the ones with none are named on the question screen.
constexpr std::size_t kMostAppsTried = 12;

// Each phone's first figures, for as long as the program runs; the timing
// is its only reader and writer.
StartTimesKept& Kept() {
  static StartTimesKept kept;
  return kept;
}

// The phone's serial: as the command names it, else as the user named the
// phone for every adb (ANDROID_SERIAL set before Kestrova started).
std::optional<std::string> SerialOf(const Environment& phone) {
  const auto serial =
      std::find_if(phone.begin(), phone.end(), [](const auto& variable) { return variable.first == kSerialVariable; });
  if (serial == phone.end()) return platform::EnvironmentVariable(kSerialVariable);
  return serial->second;
}

// Asked while the user waits at the console: what they type meanwhile
// answers nothing.
PhoneAnswer Ask(CommandRunner& runner, std::string command, const Environment& phone,
                std::chrono::milliseconds time_limit = kQuestionTimeLimit) {
  const AdbQuestion question{.line = std::move(command), .time_limit = time_limit, .max_bytes = kMaxAnswerBytes};
  return std::move(AskPhones(runner, question, {phone}).front());
}

void PressHome(CommandRunner& runner, const Environment& phone) { Ask(runner, PressHomeCommand(), phone); }

// Ctrl+C while the apps open leaves the phone on its home screen, not in
// the app it was opening, and the window its own title; the user who
// pressed it waits for no more.
class HomeAtInterrupt {
 public:
  HomeAtInterrupt(const DeviceIo& io, const Environment& phone) : runner_(io.runner), console_(io.console) {
    constexpr std::chrono::milliseconds kHomeTimeLimit{3000};
    runner_.RunAtInterrupt(platform::CommandLine{PressHomeCommand(), phone, kHomeTimeLimit});
    console_.LeaveAtInterrupt(kWindowTitle, "Kestrova 已中断测速, 已让手机回到桌面.");
  }
  ~HomeAtInterrupt() {
    console_.ForgetInterruptWords();
    runner_.RunAtInterrupt(std::nullopt);
  }
  HomeAtInterrupt(const HomeAtInterrupt&) = delete;
  HomeAtInterrupt& operator=(const HomeAtInterrupt&) = delete;

 private:
  CommandRunner& runner_;
  Console& console_;
};

struct AppsChosen {
  bool answered = false;
  std::vector<TimedApp> apps;
  std::vector<AppNotTimed> not_timed;
};

// Up to five of the user's apps that open from an icon, each with its
// launcher activity as the phone resolved it.
AppsChosen ChooseApps(CommandRunner& runner, const Environment& phone) {
  AppsChosen chosen;
  const PhoneAnswer listing = Ask(runner, ListUserAppsCommand(), phone);
  if (!listing.InTime() || listing.status.exit_code != 0) return chosen;
  chosen.answered = true;
  const std::vector<std::string> candidates = AppsToTime(ListPackageNames(listing.output));
  for (std::size_t i = 0; i < candidates.size() && i < kMostAppsTried && chosen.apps.size() < kAppsTimed; ++i) {
    const std::string& app = candidates[i];
    const LauncherActivity activity = ReadLauncherActivity(app, Ask(runner, ResolveLauncherCommand(app), phone).output);
    switch (activity.kind) {
      case LauncherActivity::Kind::kFound: chosen.apps.push_back({app, activity.component}); break;
      case LauncherActivity::Kind::kNone: chosen.not_timed.push_back({app, NotTimed::kNoActivity}); break;
      case LauncherActivity::Kind::kUnusable: chosen.not_timed.push_back({app, NotTimed::kUnusableName}); break;
    }
  }
  return chosen;
}

// True when the user typed Y.
bool StartsAllowed(Console& console, const AppsChosen& chosen) {
  std::vector<std::string> names;
  names.reserve(chosen.apps.size());
  for (const TimedApp& app : chosen.apps) names.push_back(app.app);
  console.Clear();
  WriteAll(console, StartTimesQuestion(names, chosen.not_timed));
  const std::string line = ReadAnswer(console);
  console.Clear();
  return TypedLetter(line, kStartLetter);
}

struct Timing {
  std::vector<AppStartTimes> figures;
  std::vector<AppNotTimed> not_timed;
  std::size_t timed = 0;   // apps done, started or not
  bool cut_short = false;  // the phone went away from adb
  bool locked = false;     // a start was not a cold one: the lock screen is up
};

// One app's three cold starts, into `timing`; false when the timing stops
// (the phone went away or is locked).
bool TimeApp(const DeviceIo& io, const TimedApp& app, std::size_t number, std::size_t apps, const Environment& phone,
             Timing& timing) {
  AppStartTimes figures{app.app, {}};
  for (std::size_t run = 1; run <= kRunsPerApp; ++run) {
    // The work first, as while compiling: a taskbar button shows it.
    io.console.ShowTitle(TimingTitle(number, apps, app.app, run) + " - " + std::string(kWorkingTitleName));
    const PhoneAnswer answer = Ask(io.runner, ColdStartCommand(app.component), phone, kColdStartTimeLimit);
    const StartClass start = ClassifyStart(ReadLaunchRun(answer.output), answer.status.timed_out);
    timing.cut_short = start.kind == StartClass::Kind::kGone;
    timing.locked = start.kind == StartClass::Kind::kNotCold;
    if (timing.cut_short || timing.locked) return false;
    if (start.kind != StartClass::Kind::kStarted) {
      timing.not_timed.push_back(
          {app.app, start.kind == StartClass::Kind::kTooLong ? NotTimed::kTimedOut : NotTimed::kFailed});
      return true;
    }
    figures.millis.push_back(start.millis);
  }
  timing.figures.push_back(std::move(figures));
  return true;
}

// Each app in turn, the phone's home screen between them and at the end.
Timing TimeApps(const DeviceIo& io, const std::vector<TimedApp>& apps, const Environment& phone) {
  const HomeAtInterrupt home_at_interrupt(io, phone);
  Timing timing;
  for (std::size_t i = 0; i < apps.size(); ++i) {
    const bool go_on = TimeApp(io, apps[i], i + 1, apps.size(), phone, timing);
    if (!timing.cut_short) PressHome(io.runner, phone);
    if (!go_on) break;
    ++timing.timed;
  }
  RestoreWindowTitle(io.console);
  return timing;
}

void ShowThenClear(Console& console, const std::vector<std::string>& lines) {
  WriteAll(console, lines);
  WriteLines(console, {kPressEnter});
  PauseThenClear(console);
}

// The lock screen is up: its next step, and T again. True when T was typed.
bool UnlockOffered(Console& console) {
  console.Clear();
  WriteAll(console, UnlockFirst());
  return PressEnterOrTake(console, StartTimesOffer()).has_value();
}

// One round of the timing; true when the user asked for another.
bool TimeOnce(const DeviceIo& io, const std::string& serial, const Environment& phone, StartMoment moment) {
  Console& console = io.console;
  console.WriteLine(kReadingApps);
  const KeptStartTimes* kept = Kept().Find(serial);
  const AppsChosen chosen = kept ? AppsChosen{true, kept->apps, {}} : ChooseApps(io.runner, phone);
  console.Clear();
  if (!chosen.answered) {
    ShowThenClear(console, PhoneNotAnswering());
    return false;
  }
  if (chosen.apps.empty()) {
    ShowThenClear(console, NothingToTime(chosen.not_timed));
    return false;
  }
  if (!StartsAllowed(console, chosen)) return false;
  console.WriteLine(kTiming);
  if (ReadScreenLocked(Ask(io.runner, ReadScreenStateCommand(), phone).output)) return UnlockOffered(console);
  Timing timing = TimeApps(io, chosen.apps, phone);
  if (timing.locked) return UnlockOffered(console);
  std::vector<AppNotTimed> not_timed = chosen.not_timed;
  not_timed.insert(not_timed.end(), timing.not_timed.begin(), timing.not_timed.end());
  console.Clear();
  // A first measurement in which nothing started is nothing to compare with.
  const bool keep = !kept && !timing.figures.empty();
  if (timing.cut_short) {
    ShowThenClear(console, TimingCutShort(timing.timed, chosen.apps.size(), timing.figures, keep));
  } else if (kept) {
    ShowThenClear(console, ComparedStartTimes(kept->figures, timing.figures, not_timed, moment, kept->after_compile));
  } else {
    ShowThenClear(console, FirstStartTimes(timing.figures, not_timed, moment));
  }
  if (keep) Kept().KeepFirst(serial, {chosen.apps, std::move(timing.figures), moment == StartMoment::kAfterCompile});
  return false;
}

}  // namespace

StartClass ClassifyStart(const LaunchRun& launch, bool cut_off) {
  if (!launch.answered) return {StartClass::Kind::kGone};
  if (launch.NotCold()) return {StartClass::Kind::kNotCold};
  switch (launch.outcome) {
    case LaunchRun::Outcome::kStarted: return {StartClass::Kind::kStarted, *launch.millis};
    case LaunchRun::Outcome::kTimedOut: return {StartClass::Kind::kTooLong};
    case LaunchRun::Outcome::kFailed: break;
  }
  return {cut_off ? StartClass::Kind::kTooLong : StartClass::Kind::kFailed};
}

std::optional<Environment> OnePhoneReady(const DeviceList& list) {
  const std::vector<DeviceRow> ready = ReadyPhones(list);
  if (ready.size() != 1) return std::nullopt;
  return NamePhone(ready.front());
}

void TimeAppStarts(const DeviceIo& io, const Environment& phone, StartMoment moment) {
  const std::optional<std::string> serial = SerialOf(phone);
  if (!serial) return;
  while (TimeOnce(io, *serial, phone, moment)) {
  }
}
