#pragma once

// What a phone tells about itself before a long compile: free space on
// /data (`df -k /data`), its battery (`dumpsys battery`) and its thermal
// status (`dumpsys thermalservice`, Android 10 and later). Each reader gives
// nothing for what it cannot find: a fact not known is never a risk.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct DiskSpace {
  std::uint64_t total_kib = 0;
  std::uint64_t available_kib = 0;
};

struct Battery {
  std::optional<int> percent;             // level over scale
  std::optional<int> status;              // 2 charging, 3 discharging, 4 not charging, 5 full
  std::optional<int> temperature_tenths;  // tenths of a degree Celsius

  bool Charging() const { return status == 2; }
};

struct PhoneHealth {
  std::optional<DiskSpace> space;
  Battery battery;
  std::optional<int> thermal_status;  // 0 none ... 6 shutdown
};

// toybox's `df -k`: a "Filesystem 1K-blocks ..." header, then one line for
// the filesystem (a long name may stand on a line of its own above its
// figures). Nothing for any other form.
std::optional<DiskSpace> ReadDiskSpace(std::string_view df);

Battery ReadBattery(std::string_view dumpsys);

std::optional<int> ReadThermalStatus(std::string_view dumpsys);

// One call answers all three (adb_commands.h): df's answer first, then
// each dumpsys after its marker line.
inline constexpr std::string_view kBatteryMarker = "==battery==";
inline constexpr std::string_view kThermalMarker = "==thermal==";
PhoneHealth ReadPhoneHealth(std::string_view answer);

// What a risk is about; the screen says how much.
enum class HealthRisk {
  kLowSpace,     // below 2 GiB free
  kSpaceTooLow,  // below Android's own low line: the compile will most likely fail
  kLowBattery,   // below 30 % and neither charging nor full
  kHot,          // 45 °C or more, or thermal status 2 ("moderate") or higher
};

inline constexpr std::uint64_t kLowSpaceKib = std::uint64_t{2} << 20;

// The risks of a compile on a phone in this state, most pressing first.
std::vector<HealthRisk> JudgeHealth(const PhoneHealth& health);
