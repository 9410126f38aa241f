#pragma once

// The payoff: under "编译完成!!", what was done, in one line; after an undo,
// the space that came back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/phone_health.h"

// The mode as the menu names it ("Everything", "Speed"), from the filter the
// phone records ("everything", "speed"); another filter as it is.
std::string_view ModeName(std::string_view filter);

// One phone's compile that succeeded.
struct CompileDone {
  std::string_view filter;  // the mode asked for, as the phone records it
  std::size_t apps = 0;     // as the phone reported them (HowFar::apps); 0: it named none
  std::chrono::seconds took{};
  std::optional<std::uint64_t> space_took_kib;  // nothing when not known
  // Going on: the apps the phone has in all (0: not known), which the
  // payoff counts when this run compiled fewer.
  std::size_t phone_apps = 0;
};

// "已按 Speed 模式编译 212 个应用, 用时 38 分 12 秒, 占用 1.2 GB 存储空间.";
// "全部应用" where the phone named none, and the space only when it is
// known and shows as more than nothing. After going on, the whole phone:
// "已按 Speed 模式: 全部 40 个应用都已编译 (本次 26 个), 用时 2 分 5 秒.".
std::string CompileDoneLine(const CompileDone& done);

// All phones' compile that succeeded, below each phone's row: `apps` holds
// each phone's count as it reported it; `took` is the time of them all, as
// they compile at once.
// "已按 Speed 模式在 3 台手机上编译 530 个应用, 用时 38 分 12 秒."
std::string AllPhonesDoneLine(std::string_view filter, const std::vector<std::size_t>& apps, std::chrono::seconds took);

// Under the undo's own line: the space the phone got back, when that is
// known and shows as more than nothing.
std::optional<std::string> UndoDoneLine(std::optional<std::uint64_t> freed_kib);

// The space an undo gave back: the free space it left less the free space
// the compile left; nothing when either is not known or it did not grow.
std::optional<std::uint64_t> SpaceFreed(const std::optional<DiskSpace>& before, const std::optional<DiskSpace>& after);
