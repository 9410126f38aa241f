#pragma once

// The adb commands that time how fast a phone's apps start: fixed text,
// with only a checked package name or a checked component added
// (device/phone/package_name.h, device/phone/launch_lines.h). -n: adb
// leaves the console's input, which belongs to the user, alone.

#include <string>
#include <string_view>

// The apps the user installed.
inline constexpr const char* kListUserApps = "adb shell -n cmd package list packages -3";
// Quoted, so both interpreters hand it to adb as one word.
inline constexpr const char* kReadScreenState = "adb shell -n \"dumpsys power; dumpsys window policy\"";
inline constexpr const char* kPressHome = "adb shell -n input keyevent KEYCODE_HOME";

// A bare package name asks for its MAIN/LAUNCHER activity.
inline std::string ResolveLauncher(std::string_view package) {
  return "adb shell -n cmd package resolve-activity --brief " + std::string(package);
}

// -S stops the app first, so each start is a cold one; -W waits for its
// first frame and reports the time; -n: the component, as -S refuses an
// intent that several activities match.
inline std::string ColdStart(std::string_view component) {
  return "adb shell -n am start -W -S -n " + std::string(component);
}
