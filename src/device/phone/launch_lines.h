#pragma once

// What a phone prints while Kestrova times how fast its apps start: the
// launcher activity `cmd package resolve-activity --brief PKG` names, what
// `am start -W -S -n COMPONENT` reports of one cold start, and whether
// `dumpsys power` and `dumpsys window policy` tell of a screen that is off
// or locked. The readers give nothing for what they cannot find.

#include <optional>
#include <string>
#include <string_view>

// The activity an app opens from its launcher icon, as the phone named it.
struct LauncherActivity {
  enum class Kind {
    kFound,     // `component` is "PKG/CLASS", safe to hand back to the phone
    kNone,      // the app has no launcher activity (or the phone said nothing)
    kUnusable,  // a name of another app's, or with characters no class name holds
  };
  Kind kind = Kind::kNone;
  std::string component;
};

// `output`: what `cmd package resolve-activity --brief PACKAGE` printed. The
// component is taken only when its package part is `package` itself and its
// class part holds nothing but a class name's characters: it goes into the
// next command.
LauncherActivity ReadLauncherActivity(std::string_view package, std::string_view output);

// One cold start, as `am start -W -S` reported it.
struct LaunchRun {
  enum class Outcome {
    kStarted,   // Status: ok, with a time
    kTimedOut,  // Status: timeout
    kFailed,    // an error, or no status at all
  };
  Outcome outcome = Outcome::kFailed;
  // TotalTime where the phone knows it, else WaitTime; milliseconds.
  std::optional<int> millis;
  // Android 10 and later: COLD, WARM, HOT, ...; nothing on older releases.
  std::optional<std::string> launch_state;
  // Something of `am`'s came back: without it the phone never got the
  // command (gone from adb, its shell cut off).
  bool answered = false;

  // A start that the phone did not make from scratch although the app was
  // stopped first: what it timed is not what the user waits for.
  bool NotCold() const { return outcome == Outcome::kStarted && launch_state && *launch_state != "COLD"; }
};

LaunchRun ReadLaunchRun(std::string_view output);

// Whether the phone's screen is off or its lock screen is up, from
// `dumpsys power` and `dumpsys window policy` in one output. What neither
// says counts as unlocked: an unknown state holds nothing up.
bool ReadScreenLocked(std::string_view output);
