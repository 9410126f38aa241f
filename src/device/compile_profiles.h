#pragma once

// The two ways Kestrova has the phone compile its apps. Each compile writes
// the device command to a script file and feeds that file to "adb shell".

#include <string_view>

struct CompileProfile {
  std::string_view device_command;  // run by the phone's shell
  std::string_view script_file;     // holds exactly the device command
  std::string_view command_line;    // handed to the command interpreter
  std::string_view filter;          // the compiler filter asked for, as the phone records it
};

inline constexpr CompileProfile kEverythingProfile{
    "cmd package compile -m everything -f -a", "Everything.txt", "adb shell < Everything.txt", "everything"};
inline constexpr CompileProfile kSpeedProfile{
    "cmd package compile -m speed -f -a", "Speed.txt", "adb shell < Speed.txt", "speed"};
