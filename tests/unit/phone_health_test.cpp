// What phones of several Android versions and vendors print about their
// free space, battery and heat, and the risks read from it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/phone/phone_health.h"

namespace {

struct SpaceCase {
  const char* name;
  // The full text that df printed, which may be an error message instead of a table.
  const char* df;
  // Empty together with available_kib: a reading gives both figures or none.
  std::optional<std::uint64_t> total_kib;
  std::optional<std::uint64_t> available_kib;
};

// Carries no state; the parsing is a plain function of the text.
class DiskSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

// Compares the two figures one by one, so a failure shows which column was misread.
TEST_P(DiskSpaceTest, FromDf) {
  const std::optional<DiskSpace> space = ReadDiskSpace(GetParam().df);
  // The figure is taken out only when there is a reading; a missing one becomes nullopt and can be
  // compared with the case directly.
  EXPECT_EQ(space ? std::optional(space->total_kib) : std::nullopt, GetParam().total_kib);
  EXPECT_EQ(space ? std::optional(space->available_kib) : std::nullopt, GetParam().available_kib);
}

// Sizes with a unit must be refused, not read up to the first letter: 110G taken as 110 KiB would
// look like a full phone. FullDisk is the opposite, where 0 available is a real reading and not a
// missing one. A long device name pushes the figures to the next line, and the Android 7 row ends
// in \r\n.
INSTANTIATE_TEST_SUITE_P(
    Phones, DiskSpaceTest,
    ::testing::Values(
        SpaceCase{"PixelAndroid13",
                  "Filesystem      1K-blocks     Used Available Use% Mounted on\n"
                  "/dev/block/dm-45 115218984 37013596  78074604  33% /data\n",
                  115218984,
                  78074604},
        SpaceCase{"SamsungAndroid7",
                  "Filesystem            1K-blocks    Used Available Use% Mounted on\n"
                  "/dev/block/sda18       26098168 9234320  16847464  36% /data\r\n",
                  26098168,
                  16847464},
        SpaceCase{"LongNameOnALineOfItsOwn",
                  "Filesystem           1K-blocks      Used Available Use% Mounted on\n"
                  "/dev/block/platform/soc/1d84000.ufshc/by-name/userdata\n"
                  "                      56235568  55165432   1070136  98% /data\n",
                  56235568,
                  1070136},
        SpaceCase{"FullDisk",
                  "Filesystem     1K-blocks     Used Available Use% Mounted on\n"
                  "/dev/block/dm-8 57000000 57000000         0 100% /data\n",
                  57000000,
                  0},
        SpaceCase{"Android6Toolbox",
                  "Filesystem               Size     Used     Free   Blksize\n"
                  "/data                   12.0G     5.7G     6.3G   4096\n",
                  std::nullopt,
                  std::nullopt},
        SpaceCase{"HumanReadableSizes",
                  "Filesystem      Size  Used Avail Use% Mounted on\n/dev/block/dm-8  110G   35G   75G  33% /data\n",
                  std::nullopt,
                  std::nullopt},
        SpaceCase{"PermissionDenied", "df: /data: Permission denied\n", std::nullopt, std::nullopt},
        SpaceCase{
            "HeaderOnly", "Filesystem     1K-blocks     Used Available Use% Mounted on\n", std::nullopt, std::nullopt},
        SpaceCase{"FiguresNotNumbers",
                  "Filesystem     1K-blocks     Used Available Use% Mounted on\n/dev/block/dm-8 a b c 33% /data\n",
                  std::nullopt,
                  std::nullopt},
        SpaceCase{"Nothing", "", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BatteryCase {
  const char* name;
  const char* dumpsys;
  // Level as a share of scale, not the level as printed.
  std::optional<int> percent;
  // The number as dumpsys prints it; the cases further down use 2 for charging, 3 for discharging,
  // 4 for not charging and 5 for full.
  std::optional<int> status;
  // Tenths of a degree Celsius, so 298 is 29.8 degrees.
  std::optional<int> temperature_tenths;
};

class BatteryTest : public ::testing::TestWithParam<BatteryCase> {};

// The three values are checked apart, since one may be missing while the others are read.
TEST_P(BatteryTest, FromDumpsys) {
  const Battery battery = ReadBattery(GetParam().dumpsys);
  EXPECT_EQ(battery.percent, GetParam().percent);
  EXPECT_EQ(battery.status, GetParam().status);
  EXPECT_EQ(battery.temperature_tenths, GetParam().temperature_tenths);
}

// OtherScale has level 25 of 50, which is 50 percent. Without a scale, or with a level above it
// such as 120 of 100, there is no percentage, though status and temperature are still read where
// present. When a vendor block repeats a key the first value stands: 20 and 300, not the later 99
// and 0. Vendor lines such as "LED Charging" and "charge counter" must not be mistaken for the
// keys that are read.
INSTANTIATE_TEST_SUITE_P(
    Phones, BatteryTest,
    ::testing::Values(
        BatteryCase{"PixelAndroid13Charging",
                    "Current Battery Service state:\n  AC powered: false\n  USB powered: true\n"
                    "  Wireless powered: false\n  Max charging current: 500000\n  Max charging voltage: 5000000\n"
                    "  Charge counter: 3977000\n  status: 2\n  health: 2\n  present: true\n  level: 84\n"
                    "  scale: 100\n  voltage: 4216\n  temperature: 298\n  technology: Li-ion\n",
                    84,
                    2,
                    298},
        BatteryCase{"SamsungAndroid11VendorLines",
                    "Current Battery Service state:\n  AC powered: false\n  USB powered: false\n"
                    "  Wireless powered: false\n  Max charging current: 0\n  Max charging voltage: 0\n"
                    "  Charge counter: 1856000\n  status: 3\n  health: 2\n  present: true\n  level: 15\n"
                    "  scale: 100\n  voltage: 3650\n  temperature: 463\n  technology: Li-ion\n"
                    "  mSecPlugTypeSummary: 0\n  LED Charging: true\n  LED Low Battery: true\n"
                    "  current now: -812\n  charge counter: 1856000\n  mHiccupState: false\n",
                    15,
                    3,
                    463},
        BatteryCase{"UpdatesStoppedLine",
                    "Current Battery Service state:\n  (UPDATES STOPPED -- use 'reset' to restart)\n"
                    "  AC powered: true\n  status: 5\n  level: 100\n  scale: 100\n  temperature: 250\n",
                    100,
                    5,
                    250},
        BatteryCase{"OtherScale", "  status: 4\n  level: 25\n  scale: 50\n  temperature: 310\n", 50, 4, 310},
        BatteryCase{"VendorRepeatsKeysLater",
                    "Current Battery Service state:\n  status: 3\n  level: 20\n  scale: 100\n  temperature: 300\n"
                    "Vendor battery state:\n  level: 99\n  temperature: 0\n",
                    20,
                    3,
                    300},
        BatteryCase{"TemperatureMissing", "  status: 3\n  level: 20\n  scale: 100\n", 20, 3, std::nullopt},
        BatteryCase{"ScaleMissing", "  status: 3\n  level: 20\n  temperature: 300\n", std::nullopt, 3, 300},
        BatteryCase{"LevelAboveScale", "  level: 120\n  scale: 100\n", std::nullopt, std::nullopt, std::nullopt},
        BatteryCase{"NoService", "Can't find service: battery\n", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ThermalCase {
  const char* name;
  const char* dumpsys;
  // Empty when there is no such service or its value is not a number, which is different from 0,
  // the value of a cool phone.
  std::optional<int> status;
};

// Needs no setup, as each case is one text and one answer.
class ThermalStatusTest : public ::testing::TestWithParam<ThermalCase> {};

TEST_P(ThermalStatusTest, FromDumpsys) { EXPECT_EQ(ReadThermalStatus(GetParam().dumpsys), GetParam().status); }

// The Android 11 text has near matches around the wanted line: "IsStatusOverride",
// "ThermalStatusListeners:" before it and "mStatus=0" after it. The Moderate case ends its line in
// \r\n, which must not spoil the number.
INSTANTIATE_TEST_SUITE_P(
    Phones, ThermalStatusTest,
    ::testing::Values(ThermalCase{"Android11",
                                  "IsStatusOverride: false\nThermalEventListeners:\n\tcallbacks: 1\n\tkilled: false\n"
                                  "\tbroadcasts count: -1\nThermalStatusListeners:\n\tcallbacks: 1\n\tkilled: false\n"
                                  "\tbroadcasts count: -1\nThermal Status: 0\nCached temperatures:\n"
                                  "\tTemperature{mValue=33.3, mType=0, mName=CPU0, mStatus=0}\nHAL Ready: true\n",
                                  0},
                      ThermalCase{"Moderate", "IsStatusOverride: false\nThermal Status: 2\r\nHAL Ready: true\n", 2},
                      ThermalCase{"Android9NoService", "Can't find service: thermalservice\n", std::nullopt},
                      ThermalCase{"NotANumber", "Thermal Status: hot\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One text carries all three outputs: df first without a marker, then the parts after ==battery==
// and ==thermal==. Battery and thermal both give a status of 3 here, each read from its own part.
TEST(PhoneHealthTest, OneAnswerReadBySection) {
  const PhoneHealth health = ReadPhoneHealth(
      "Filesystem     1K-blocks     Used Available Use% Mounted on\n"
      "/dev/block/dm-8 57000000 56000000   1000000  98% /data\n"
      "==battery==\nCurrent Battery Service state:\n  status: 3\n  level: 15\n  scale: 100\n  temperature: 300\n"
      "==thermal==\nThermal Status: 3\n");
  // Stops the test when there is no reading, because the next line looks inside the optional.
  ASSERT_TRUE(health.space);
  EXPECT_EQ(health.space->available_kib, 1000000U);
  EXPECT_EQ(health.battery.percent, 15);
  EXPECT_EQ(health.thermal_status, 3);
}

// A phone whose df and thermal service are missing still has its battery read.
TEST(PhoneHealthTest, SectionsMissing) {
  const PhoneHealth health = ReadPhoneHealth(
      "/system/bin/sh: df: inaccessible or not found\n==battery==\n  status: 2\n  level: 50\n  scale: 100\n"
      "==thermal==\nCan't find service: thermalservice\n");
  // The shell's error stands where the df table would be, and must give no reading rather than
  // zero space.
  EXPECT_FALSE(health.space);
  EXPECT_EQ(health.battery.percent, 50);
  EXPECT_EQ(health.thermal_status, std::nullopt);
}

// 1,048,576 KiB make one GiB, the unit in which DiskSpace is filled below. In the same unit a MiB
// is 1 << 10, which is why the cases shift by 10.
constexpr std::uint64_t kGib = std::uint64_t{1} << 20;  // in KiB

// The starting point for each case: no reading here is a risk, so whatever risk a case reports
// comes from its own change.
PhoneHealth Healthy() {
  PhoneHealth health;
  // Total first, then available.
  health.space = DiskSpace{100 * kGib, 50 * kGib};
  // 80 percent, discharging, 30.0 degrees. Discharging matters: it lets a case raise the low
  // battery risk by lowering the percentage alone.
  health.battery = {80, 3, 300};
  health.thermal_status = 0;
  return health;
}

// The unnamed namespace keeps this type apart from the JudgeCase of the dexopt tests, so both can
// be linked into one program.
struct JudgeCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture anything; kGib needs no capture
  // because it is a constant at namespace scope.
  void (*change)(PhoneHealth&);
  // Compared in order: space, then battery, then heat.
  std::vector<HealthRisk> risks;
};

// Keeps no phone between cases; the test body makes its own.
class JudgeHealthTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeHealthTest, Risks) {
  // A new healthy phone per case, so no change leaks into the next one.
  PhoneHealth health = Healthy();
  GetParam().change(health);
  EXPECT_EQ(JudgeHealth(health), GetParam().risks);
}

// The space cases set two limits. Below 2 GiB is low, and below the smaller of 500 MiB and 5
// percent of the total is too low, which replaces the low risk instead of adding to it. A value
// exactly on a limit falls on the better side: 2 GiB is fine and 500 MiB is still just low.
// Battery is low under 30 percent, and heat starts at 45.0 degrees or thermal status 2. A missing
// reading raises no risk.
INSTANTIATE_TEST_SUITE_P(
    States, JudgeHealthTest,
    ::testing::Values(
        JudgeCase{"Healthy", [](PhoneHealth&) {}, {}},
        JudgeCase{"JustAtTwoGib", [](PhoneHealth& h) { h.space->available_kib = 2 * kGib; }, {}},
        JudgeCase{"OneGibFree", [](PhoneHealth& h) { h.space->available_kib = kGib; }, {HealthRisk::kLowSpace}},
        // 5 % of a 100 GiB /data is above 500 MiB: the line is 500 MiB.
        JudgeCase{"Below500MibOfALargeDisk",
                  [](PhoneHealth& h) { h.space->available_kib = 499 << 10; },
                  {HealthRisk::kSpaceTooLow}},
        JudgeCase{"At500MibOfALargeDisk",
                  [](PhoneHealth& h) { h.space->available_kib = 500 << 10; },
                  {HealthRisk::kLowSpace}},
        // 5 % of an 8 GiB /data is about 410 MiB.
        JudgeCase{"Below5PercentOfASmallDisk",
                  [](PhoneHealth& h) {
                    // 5 percent of 8 GiB is 409.6 MiB, so 400 MiB lies below the limit.
                    h.space = DiskSpace{8 * kGib, 400 << 10};
                  },
                  {HealthRisk::kSpaceTooLow}},
        JudgeCase{"Above5PercentOfASmallDisk",
                  [](PhoneHealth& h) {
                    // 420 MiB is above 409.6 but below 500, so this case fails if the fixed 500
                    // MiB were used for small disks as well.
                    h.space = DiskSpace{8 * kGib, 420 << 10};
                  },
                  {HealthRisk::kLowSpace}},
        JudgeCase{"SpaceUnknown", [](PhoneHealth& h) { h.space.reset(); }, {}},
        JudgeCase{"LowBatteryDischarging", [](PhoneHealth& h) { h.battery.percent = 15; }, {HealthRisk::kLowBattery}},
        JudgeCase{"LowBatteryNotCharging",
                  [](PhoneHealth& h) {
                    // 29 is the highest whole percentage that counts as low. Status 4 is not
                    // charging, and is treated like discharging.
                    h.battery = {29, 4, 300};
                  },
                  {HealthRisk::kLowBattery}},
        JudgeCase{"ThirtyPercent", [](PhoneHealth& h) { h.battery.percent = 30; }, {}},
        JudgeCase{"LowBatteryCharging",
                  [](PhoneHealth& h) {
                    // The same 15 percent as in LowBatteryDischarging; the status of 2 alone takes
                    // the risk away.
                    h.battery = {15, 2, 300};
                  },
                  {}},
        JudgeCase{"LowBatteryFull",
                  [](PhoneHealth& h) {
                    // Full counts like charging here, even with a percentage that does not fit it.
                    h.battery = {15, 5, 300};
                  },
                  {}},
        JudgeCase{"LowBatteryStatusUnknown",
                  [](PhoneHealth& h) {
                    // Without a status nobody can tell whether the phone is charging, so a low
                    // percentage alone raises no risk.
                    h.battery = {15, std::nullopt, 300};
                  },
                  {}},
        JudgeCase{"At45Degrees", [](PhoneHealth& h) { h.battery.temperature_tenths = 450; }, {HealthRisk::kHot}},
        JudgeCase{"Below45Degrees", [](PhoneHealth& h) { h.battery.temperature_tenths = 449; }, {}},
        JudgeCase{"ThermalModerate", [](PhoneHealth& h) { h.thermal_status = 2; }, {HealthRisk::kHot}},
        JudgeCase{"ThermalLight", [](PhoneHealth& h) { h.thermal_status = 1; }, {}},
        JudgeCase{"NothingKnown", [](PhoneHealth& h) { h = PhoneHealth{}; }, {}},
        JudgeCase{"Everything",
                  [](PhoneHealth& h) {
                    // 1 GiB is under 2 GiB but well over 500 MiB, so this gives kLowSpace and not
                    // kSpaceTooLow.
                    h.space->available_kib = kGib;
                    // 46.0 degrees is enough for kHot by itself, as the thermal status stays at 0
                    // from Healthy.
                    h.battery = {10, 3, 460};
                  },
                  {HealthRisk::kLowSpace, HealthRisk::kLowBattery, HealthRisk::kHot}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
