#pragma once

// The adb commands Kestrova runs besides the compile itself
// (compile_profiles.h), and how it names a phone to adb.

#include <string>
#include <utility>
#include <vector>

#include "device/phone/device_list.h"

// Names the phone adb works on, in the child's environment only: a serial
// is the phone's own text and never goes through the command interpreter.
inline constexpr const char* kSerialVariable = "ANDROID_SERIAL";
inline constexpr const char* kListDevices = "adb devices -l";
// Its release, which tells whether it can pair (device/phone/adb_version.h).
inline constexpr const char* kAdbVersion = "adb version";
// The phone's record of how each app is compiled. Plain dumpsys gives up
// after 10 s on a phone with many apps; -n keeps adb off the console's input,
// which belongs to the user.
inline constexpr const char* kReadDexoptRecord = "adb shell -n dumpsys -t 60 package dexopt";
// Asked before a compile for the total that Android 14 and later do not
// print; -n: adb leaves the console's input alone.
inline constexpr const char* kListPackages = "adb shell -n cmd package list packages";

// What a command runs with besides the program's own environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

inline Environment NamePhone(const DeviceRow& phone) { return {{kSerialVariable, phone.serial}}; }

// Free space, battery and heat, before a compile, in one call per phone:
// fixed text, each answer after its marker line (device/phone/phone_health.h).
// Quoted, so both interpreters hand it to adb as one word.
inline constexpr const char* kReadPhoneHealth =
    "adb shell -n \"df -k /data; echo ==battery==; dumpsys battery; echo ==thermal==; dumpsys thermalservice\"";
// The free space again, after a compile.
inline constexpr const char* kReadFreeSpace = "adb shell -n df -k /data";
// The battery again while a compile runs, asked in the background.
inline constexpr const char* kReadBattery = "adb shell -n dumpsys battery";
