#pragma once

// What a phone and adb print, as the fake runner hands it to an action:
// adb's list, the package list, a compile in Android 7 to 13's form, the
// phone's record.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// adb's list, a row per (serial, state).
inline std::string DevicesAttached(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string list = "List of devices attached\n";
  for (const auto& [serial, state] : rows) {
    list += serial + "\t" + state;
    if (state == "device") list += " usb:1-1 product:panther model:Pixel_7 device:panther transport_id:1";
    list += "\n";
  }
  return list + "\n";
}

// What `adb version` prints for a release: "33.0.3-8952118" (Google's,
// pairs), "29.0.6-debian" (Debian 12's, cannot pair).
inline std::string AdbVersion(const std::string& release) {
  return "Android Debug Bridge version 1.0.41\nVersion " + release + "\nInstalled as /usr/bin/adb\n";
}

inline std::string PackageLines(const std::vector<std::string>& apps) {
  std::string lines;
  for (const std::string& app : apps) lines += "package:" + app + "\n";
  return lines;
}

// Each app announced, then one verdict, then the script's end marker.
inline std::string PmCompile(const std::vector<std::string>& apps, const std::vector<std::string>& failed = {}) {
  std::string lines;
  for (std::size_t i = 0; i < apps.size(); ++i) {
    lines += std::to_string(i + 1) + "/" + std::to_string(apps.size()) + ": " + apps[i] + "\n";
  }
  if (failed.empty()) return lines + "Success\nkestrova-end:0\n";
  return lines + "Failure: package " + failed.front() + " could not be compiled\nkestrova-end:1\n";
}

// The link broke after `done` of `apps`: adb exits 0 with no end marker.
inline std::string PmCompileCut(const std::vector<std::string>& apps, std::size_t done) {
  std::string lines;
  for (std::size_t i = 0; i <= done && i < apps.size(); ++i) {
    lines += std::to_string(i + 1) + "/" + std::to_string(apps.size()) + ": " + apps[i] + "\n";
  }
  return lines;
}

// An app in the phone's record: its compiler filter and why it has it.
struct RecordedApp {
  std::string app;
  std::string status;
  std::string reason = "cmdline";
};

// `dumpsys package dexopt` on Android 9 to 13.
inline std::string DexoptRecord(const std::vector<RecordedApp>& apps) {
  std::string record = "\nDexopt state:\n";
  for (const RecordedApp& app : apps) {
    record += "  [" + app.app + "]\n    path: /data/app/" + app.app + "-1/base.apk\n";
    record += "      arm64: [status=" + app.status + "] [reason=" + app.reason + "]\n";
  }
  return record;
}

// `df -k /data` with `available_kib` free of 64 GiB.
inline std::string DataSpace(unsigned long long available_kib) {
  return "Filesystem      1K-blocks     Used Available Use% Mounted on\n/dev/block/dm-45 67108864 " +
         std::to_string(67108864 - available_kib) + " " + std::to_string(available_kib) + "  50% /data\n";
}

// The phone's free space, battery and heat in one answer, each after its
// marker: `available_kib` free, the battery at `level` % (status 3:
// discharging).
inline std::string PhoneHealthAnswer(unsigned long long available_kib, int level = 80, int status = 3) {
  return DataSpace(available_kib) + "==battery==\n  status: " + std::to_string(status) +
         "\n  level: " + std::to_string(level) + "\n  scale: 100\n  temperature: 300\n==thermal==\n";
}
