#include "adb_commands.h"

std::string ListDevicesCommand() { return "adb devices -l"; }

std::string AdbVersionCommand() { return "adb version"; }

// The address goes in quotes: sh would take an IPv6 address's brackets for
// a pattern of file names.
std::string PairCommand(std::string_view address, std::string_view code) {
  return "adb pair \"" + std::string(address) + "\" " + std::string(code);
}

std::string ConnectCommand(std::string_view address) { return "adb connect \"" + std::string(address) + "\""; }

// Plain dumpsys gives up after 10 s on a phone with many apps.
std::string ReadDexoptRecordCommand() { return "adb shell -n dumpsys -t 60 package dexopt"; }

std::string ListPackagesCommand() { return "adb shell -n cmd package list packages"; }

// Quoted, so both interpreters hand it to adb as one word.
std::string ReadPhoneHealthCommand() {
  return "adb shell -n \"df -k /data; echo ==battery==; dumpsys battery; echo ==thermal==; dumpsys thermalservice\"";
}

std::string ReadFreeSpaceCommand() { return "adb shell -n df -k /data"; }

std::string ReadBatteryCommand() { return "adb shell -n dumpsys battery"; }

std::string FeedScriptCommand(std::string_view script_file) { return "adb shell < " + std::string(script_file); }

std::string ListUserAppsCommand() { return "adb shell -n cmd package list packages -3"; }

// Quoted, so both interpreters hand it to adb as one word.
std::string ReadScreenStateCommand() { return "adb shell -n \"dumpsys power; dumpsys window policy\""; }

std::string PressHomeCommand() { return "adb shell -n input keyevent KEYCODE_HOME"; }

std::string ResolveLauncherCommand(std::string_view package) {
  return "adb shell -n cmd package resolve-activity --brief " + std::string(package);
}

// -S stops the app first, so each start is a cold one; -W waits for its
// first frame and reports the time; -n: the component, as -S refuses an
// intent that several activities match.
std::string ColdStartCommand(std::string_view component) {
  return "adb shell -n am start -W -S -n " + std::string(component);
}
