#pragma once

// What the check of a phone's space, battery and heat writes on the screen:
// the warning before a compile and the space a compile took.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/phone/phone_health.h"
#include "device_screens.h"
#include "size_text.h"

inline constexpr std::string_view kFreeSpaceStep = "请先删除不用的应用或文件, 释放空间.";
inline constexpr std::string_view kCoolDownStep = "请让手机冷却, 并取下手机壳.";

// One risk of a phone and its next step, on a line.
inline std::string RiskLine(HealthRisk risk, const PhoneHealth& health) {
  switch (risk) {
    case HealthRisk::kLowSpace:
      return "存储空间仅剩 " + SizeText(health.space->available_kib) +
             ", 编译全部应用要写入数 GB 数据: " + std::string(kFreeSpaceStep);
    case HealthRisk::kSpaceTooLow:
      return "存储空间仅剩 " + SizeText(health.space->available_kib) + ", 已低于 Android 的最低可用空间, " +
             "编译很可能会失败: " + std::string(kFreeSpaceStep);
    case HealthRisk::kLowBattery:
      return "电量仅剩 " + std::to_string(*health.battery.percent) + "%, 且未在充电: 请先连接充电器.";
    case HealthRisk::kHot: {
      const auto tenths = health.battery.temperature_tenths;
      if (tenths && *tenths >= 450) {
        return "手机发热 (温度 " + std::to_string(*tenths / 10) + "." + std::to_string(*tenths % 10) +
               "°C): " + std::string(kCoolDownStep);
      }
      return "手机发热: " + std::string(kCoolDownStep);
    }
  }
  return {};
}

inline constexpr std::string_view kRisksFound = "编译前检查发现以下风险:";
inline constexpr char kCompileAnywayLetter = 'Y';
inline constexpr std::string_view kCompileAnyway = "输入 Y 并按 Enter 仍然编译; 直接按 Enter 返回主菜单.";

// A phone at risk: its number in the list of phones, the phone and what it told.
struct PhoneAtRisk {
  std::size_t number;
  DeviceRow phone;
  PhoneHealth health;
  std::vector<HealthRisk> risks;
};

// Each phone at risk as the device list names it, its risks below it.
inline std::vector<std::string> HealthWarningScreen(const std::vector<PhoneAtRisk>& phones) {
  std::vector<DeviceRow> rows;
  rows.reserve(phones.size());
  for (const PhoneAtRisk& at_risk : phones) rows.push_back(at_risk.phone);
  PhoneColumns columns = ColumnsFor(rows, {});
  for (const PhoneAtRisk& at_risk : phones) {
    columns.number = std::max(columns.number, std::to_string(at_risk.number).size());
  }
  std::vector<std::string> lines{std::string(kRisksFound), ""};
  for (const PhoneAtRisk& at_risk : phones) {
    lines.push_back(PhoneRow(at_risk.number, at_risk.phone, columns));
    for (const HealthRisk risk : at_risk.risks) lines.push_back(UnderSerial(columns) + RiskLine(risk, at_risk.health));
  }
  lines.insert(lines.end(), {"", std::string(kCompileAnyway)});
  return lines;
}

// --- After a compile that left the phone short of space ---------------------

// Below the verdict line of one phone's result.
inline std::string SpaceAfterCompile(std::uint64_t took_kib, std::uint64_t left_kib) {
  return "本次编译占用了 " + SizeText(took_kib) + " 存储空间, 手机仅剩 " + SizeText(left_kib) + ".";
}
// Below one phone's payoff, which names the space taken already.
inline std::string SpaceLeft(std::uint64_t left_kib) { return "手机仅剩 " + SizeText(left_kib) + " 存储空间."; }
// In a phone's row of the result of all phones.
inline std::string SpaceTaken(std::uint64_t took_kib) { return "占用 " + SizeText(took_kib) + " 存储空间"; }
inline constexpr char kUndoLetter = 'U';
// Undoing resets every app, not only those this compile did: the offer says so.
inline constexpr std::string_view kUndoOffer =
    "输入 U 并按 Enter 撤销编译, 释放空间: 全部应用 (包括以前编译过的) 都恢复为手机默认的编译方式.";
inline constexpr std::string_view kUndoing = "正在撤销编译, 请耐心等待....";
inline constexpr std::string_view kUndone = "已撤销编译.";
