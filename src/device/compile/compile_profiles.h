#pragma once

// The two ways Kestrova has the phone compile its apps. Each compile writes
// the script's one line to a script file and feeds that file to "adb shell".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/end_marker.h"

struct CompileProfile {
  std::string_view device_command;  // run by the phone's shell
  std::string_view script_file;     // holds the device command, then kPrintEndMarker; fed to adb shell
  std::string_view filter;          // the compiler filter asked for, as the phone records it (and the mode)
};

inline constexpr CompileProfile kEverythingProfile{
    "cmd package compile -m everything -f -a", "Everything.txt", "everything"};
inline constexpr CompileProfile kSpeedProfile{"cmd package compile -m speed -f -a", "Speed.txt", "speed"};

// On the same line as the device command, the phone's shell (mksh) prints the
// end marker (phone/end_marker.h) with the command's status "$?".
inline constexpr std::string_view kPrintEndMarker = "; echo kestrova-end:$?";
static_assert(kPrintEndMarker.substr(std::string_view("; echo ").size(), kEndMarker.size()) == kEndMarker);

// The script's one line, in the order written, without a line end.
inline std::vector<std::string_view> ScriptCommands(const CompileProfile& profile) {
  return {profile.device_command, kPrintEndMarker};
}

// Going on with the apps a compile left: each app compiled alone, announced
// first in the phone's own "N/M: PKG" form so that the screen and the title
// follow it, one app a line, the end marker (status 0: the verdicts are each
// app's own) on the last line. Only package names go in; any other name is
// left out and counted, so the script runs nothing but `cmd package compile`
// and `echo` of fixed text and checked names.
struct GoOnScript {
  std::string text;
  std::size_t apps = 0;      // in the script
  std::size_t left_out = 0;  // not package names
};

GoOnScript GoOnScriptFor(const CompileProfile& profile, const std::vector<std::string>& apps);

// The script file of the `index`-th phone going on at once with others
// (from 0): the profile's own for the first, "Speed-2.txt" and so on for
// the others, as each phone gets its own apps. Those others are removed
// once the run has ended.
std::string ScriptFileOf(const CompileProfile& profile, std::size_t index);

// Undoing a compile: every app back to the state the phone chose at install
// (Android 7 to 13 and 14 and later alike), printed as a compile prints.
// Its script file is removed once it has run.
inline constexpr CompileProfile kResetProfile{"cmd package compile --reset -a", "Reset.txt", ""};
