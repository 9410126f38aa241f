#pragma once

// Every adb command line Kestrova runs, a function each, and how it names a
// phone to adb. Each is fixed text, with only a checked address, code,
// package name, component or script file added. -n keeps adb off the
// console's input, which belongs to the user.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/phone/device_list.h"

// Names the phone adb works on, in the child's environment only: a serial
// is the phone's own text and never goes through the command interpreter.
inline constexpr const char* kSerialVariable = "ANDROID_SERIAL";

// What a command runs with besides the program's own environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

inline Environment NamePhone(const DeviceRow& phone) { return {{kSerialVariable, phone.serial}}; }

// --- Phones and the computer -----------------------------------------------

std::string ListDevicesCommand();
// Its release, which tells whether it can pair (device/phone/adb_version.h).
std::string AdbVersionCommand();
// `adb pair` with the pairing dialog's address and code.
std::string PairCommand(std::string_view address, std::string_view code);
// `adb connect` with the address of the wireless debugging screen.
std::string ConnectCommand(std::string_view address);

// --- Before, during and after a compile ------------------------------------

// The phone's record of how each app is compiled.
std::string ReadDexoptRecordCommand();
// Asked before a compile for the total that Android 14 and later do not print.
std::string ListPackagesCommand();
// Free space, battery and heat, before a compile, in one call per phone:
// each answer after its marker line (device/phone/phone_health.h).
std::string ReadPhoneHealthCommand();
// The free space again, after a compile.
std::string ReadFreeSpaceCommand();
// The battery again while a compile runs, asked in the background.
std::string ReadBatteryCommand();
// The phone's shell fed a script file: the compile, its undo and going on
// (device/compile/compile_profiles.h).
std::string FeedScriptCommand(std::string_view script_file);

// --- How fast apps start ---------------------------------------------------

// The apps the user installed.
std::string ListUserAppsCommand();
std::string ReadScreenStateCommand();
std::string PressHomeCommand();
// A bare package name asks for its MAIN/LAUNCHER activity.
std::string ResolveLauncherCommand(std::string_view package);
// One cold start of a launcher activity, timed by the phone.
std::string ColdStartCommand(std::string_view component);
