// What the check of a phone's space, battery and heat writes: sizes as a
// user reads them, each risk with its next step, and the warning that names
// every phone at risk as the list of phones does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/screens/health_screens.h"
#include "laid_out.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t kMib = 1024;
constexpr std::uint64_t kGib = kMib * 1024;

// What the stand-in and the emulated phones report: 128 GB of /data.
PhoneHealth WithFree(std::uint64_t available_kib) { return {DiskSpace{128 * kGib, available_kib}, {}, {}}; }

PhoneHealth WithBattery(int percent, int status, int temperature_tenths) {
  return {DiskSpace{128 * kGib, 64 * kGib}, Battery{percent, status, temperature_tenths}, 0};
}

PhoneHealth WithThermalStatus(int status, int temperature_tenths) {
  return {DiskSpace{128 * kGib, 64 * kGib}, Battery{80, 3, temperature_tenths}, status};
}

struct RiskCase {
  const char* name;
  HealthRisk risk;
  PhoneHealth health;
  const char* line;
};

class RiskLineTest : public ::testing::TestWithParam<RiskCase> {};

TEST_P(RiskLineTest, SaysHowMuchAndTheNextStep) {
  EXPECT_EQ(RiskLine(GetParam().risk, GetParam().health), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Risks, RiskLineTest,
    ::testing::Values(
        RiskCase{"LowSpace",
                 HealthRisk::kLowSpace,
                 WithFree(kGib),
                 "存储空间仅剩 1.0 GB, 编译全部应用要写入数 GB 数据: 请先删除不用的应用或文件, 释放空间."},
        RiskCase{"SpaceTooLow",
                 HealthRisk::kSpaceTooLow,
                 WithFree(499 * kMib),
                 "存储空间仅剩 523 MB, 已低于 Android 的最低可用空间, 编译很可能会失败: "
                 "请先删除不用的应用或文件, 释放空间."},
        RiskCase{"LowBattery",
                 HealthRisk::kLowBattery,
                 WithBattery(10, 3, 300),
                 "电量仅剩 10%, 且未在充电: 请先连接充电器."},
        // Hot by its battery's temperature, in tenths of a degree.
        RiskCase{"HotAtTheLine",
                 HealthRisk::kHot,
                 WithBattery(80, 2, 450),
                 "手机发热 (温度 45.0°C): 请让手机冷却, 并取下手机壳."},
        RiskCase{"HotWithTenths",
                 HealthRisk::kHot,
                 WithBattery(80, 2, 487),
                 "手机发热 (温度 48.7°C): 请让手机冷却, 并取下手机壳."},
        // Hot by the phone's own thermal status while the battery is cooler.
        RiskCase{"ThermalStatus", HealthRisk::kHot, WithThermalStatus(2, 380), "手机发热: 请让手机冷却, 并取下手机壳."},
        RiskCase{"ThermalStatusWithoutTemperature",
                 HealthRisk::kHot,
                 {DiskSpace{128 * kGib, 64 * kGib}, Battery{}, 4},
                 "手机发热: 请让手机冷却, 并取下手机壳."}),
    [](const auto& info) { return std::string(info.param.name); });

struct WarningCase {
  const char* name;
  std::vector<PhoneAtRisk> phones;
  Lines screen;
};

class HealthWarningScreenTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(HealthWarningScreenTest, EachPhoneAtRiskWithItsRisksBelowIt) {
  const Lines screen = HealthWarningScreen(GetParam().phones);
  EXPECT_EQ(screen, GetParam().screen);
  EXPECT_TRUE(LaysOutCleanly(screen));
}

INSTANTIATE_TEST_SUITE_P(
    Phones, HealthWarningScreenTest,
    ::testing::Values(
        WarningCase{"OnePhone",
                    {{1, {"FAKE0001", "device", "Pixel_7"}, WithFree(kGib), {HealthRisk::kLowSpace}}},
                    {"编译前检查发现以下风险:",
                     "",
                     " 1. FAKE0001  Pixel_7",
                     "    存储空间仅剩 1.0 GB, 编译全部应用要写入数 GB 数据: 请先删除不用的应用或文件, 释放空间.",
                     "",
                     "输入 Y 并按 Enter 仍然编译; 直接按 Enter 返回主菜单."}},
        // Several risks of one phone, most pressing first as they are given.
        WarningCase{"SeveralRisks",
                    {{1,
                      {"FAKE0001", "device", "Pixel_7"},
                      {DiskSpace{128 * kGib, kGib}, Battery{10, 3, 450}, 0},
                      {HealthRisk::kLowSpace, HealthRisk::kLowBattery, HealthRisk::kHot}}},
                    {"编译前检查发现以下风险:",
                     "",
                     " 1. FAKE0001  Pixel_7",
                     "    存储空间仅剩 1.0 GB, 编译全部应用要写入数 GB 数据: 请先删除不用的应用或文件, 释放空间.",
                     "    电量仅剩 10%, 且未在充电: 请先连接充电器.",
                     "    手机发热 (温度 45.0°C): 请让手机冷却, 并取下手机壳.",
                     "",
                     "输入 Y 并按 Enter 仍然编译; 直接按 Enter 返回主菜单."}},
        // Numbered as in the list of all phones: the number column is as
        // wide as the widest number, the serials padded so the models line
        // up, a phone without a model ends at its serial.
        WarningCase{"NumbersOfTheListOfAllPhones",
                    {{2, {"emulator-5554", "device", ""}, WithBattery(10, 3, 300), {HealthRisk::kLowBattery}},
                     {11, {"R58M123ABC", "device", "SM_S918B"}, WithFree(499 * kMib), {HealthRisk::kSpaceTooLow}}},
                    {"编译前检查发现以下风险:",
                     "",
                     "  2. emulator-5554",
                     "     电量仅剩 10%, 且未在充电: 请先连接充电器.",
                     " 11. R58M123ABC     SM_S918B",
                     "     存储空间仅剩 523 MB, 已低于 Android 的最低可用空间, 编译很可能会失败: "
                     "请先删除不用的应用或文件, 释放空间.",
                     "",
                     "输入 Y 并按 Enter 仍然编译; 直接按 Enter 返回主菜单."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
