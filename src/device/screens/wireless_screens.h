#pragma once

// The screens of wireless debugging: the offer where no phone is usable, the
// pairing screen and the next step for each answer of `adb pair` and
// `adb connect`.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer.h"
#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/wireless_answers.h"

// The letter that takes wireless debugging, wherever it is offered.
inline constexpr char kPairLetter = 'W';
// Above "按 Enter 键以继续." wherever the computer sees no phone (PcSeesNoPhone).
inline constexpr std::string_view kWirelessOffer =
    "没有数据线, 或电脑认不出手机? Android 11 及以上可用无线调试: 输入 W 并按 Enter.";
// Above it again after a pairing or connection that failed.
inline constexpr std::string_view kPairAgainOffer = "输入 W 并按 Enter, 重新配对.";

// Where the computer sees no phone at all (adb listed none): no cable that
// carries data, no driver; the place to offer wireless debugging. A phone
// listed unauthorized or offline is seen: its own step is the one to take.
inline bool PcSeesNoPhone(const std::vector<AdbTrouble>& troubles) {
  return std::find(troubles.begin(), troubles.end(), AdbTrouble::kNoDevice) != troubles.end();
}

inline Offer WirelessOffer() { return {std::string(kWirelessOffer), kPairLetter}; }
inline Offer PairAgainOffer() { return {std::string(kPairAgainOffer), kPairLetter}; }

inline const std::vector<std::string_view> kPairingSteps = {
    "无线调试 (Android 11 及以上, 不需要数据线):",
    "",
    " 1. 让手机和电脑连接同一个 Wi-Fi 网络.",
    " 2. 在手机上打开 开发者选项 > 无线调试 > 开启.",
    " 3. 点 \"使用配对码配对设备\", 手机会显示 WLAN 配对码和 IP 地址和端口.",
    "",
};
inline constexpr std::string_view kAskPairingAddress =
    "请输入配对码下方的 IP 地址和端口 (例如 192.168.1.5:37123), 直接按 Enter 返回主菜单:";
inline constexpr std::string_view kAskPairingCode = "请输入 6 位 WLAN 配对码, 直接按 Enter 返回主菜单:";

inline std::string Pairing(std::string_view address) { return "正在与 " + std::string(address) + " 配对...."; }

inline const std::vector<std::string_view> kConnectSteps = {
    "配对成功.",
    "",
    " 4. 关闭手机上的配对码对话框, 回到 \"无线调试\" 界面.",
    "    界面上的 \"IP 地址和端口\" 与配对时的端口不同.",
    "",
};
inline constexpr std::string_view kAskConnectAddress =
    "请输入 \"无线调试\" 界面上的 IP 地址和端口 (例如 192.168.1.5:41234), 直接按 Enter 返回主菜单:";

inline std::string Connecting(std::string_view address) { return "正在连接 " + std::string(address) + "...."; }
inline constexpr std::string_view kConnected = "已通过无线调试连接, 现在可以在主菜单中选择 2 或 3 编译这台手机.";

// --- What went wrong, and the next step -------------------------------------

inline constexpr std::string_view kWrongCode =
    "配对失败: 配对码不对, 或连接中断了. 请在手机上重新点 \"使用配对码配对设备\", 用新的配对码再配对一次.";
inline constexpr std::string_view kPairingAddressGone =
    "无法连接到这个地址: 配对码对话框已关闭, 或端口已变. 请在手机上重新点 \"使用配对码配对设备\", 输入新的 IP 地址和端口.";
inline constexpr std::string_view kConnectAddressGone =
    "无法连接到这个地址: 端口已经变了 (或输入的是配对码对话框中的端口). 请在手机的 \"无线调试\" 界面上重新查看 IP "
    "地址和端口.";
inline constexpr std::string_view kNoAnswer =
    "手机没有回应: 请确认手机和电脑连接的是同一个 Wi-Fi 网络 (不是访客网络), 并在电脑的防火墙中允许 adb 访问网络.";
inline constexpr std::string_view kNotTrusted =
    "手机拒绝了这台电脑: 这台电脑尚未配对, 或配对已在手机上被取消. 请重新配对.";
inline constexpr std::string_view kPairingFailed = "配对未成功, 请查看上方 adb 的信息.";
inline constexpr std::string_view kConnectFailed = "连接未成功, 请查看上方 adb 的信息.";

// Why adb could not reach the address, and the next step: a refusal means
// the port on the phone is no longer the one typed.
inline std::vector<std::string> UnreachableLines(Unreachable why, std::string_view address_gone) {
  switch (why) {
    case Unreachable::kRefused: return {std::string(address_gone)};
    case Unreachable::kTimedOut: return {std::string(kNoAnswer)};
    case Unreachable::kUnknown: break;
  }
  return {std::string(address_gone), std::string(kNoAnswer)};
}

// An adb without `adb pair`: the one in the zip has it; elsewhere a newer one
// is needed.
inline std::string NoPairCommand(const AdbSearch& search) {
  const std::string_view next_step = search.working_folder_first
                                         ? "请使用 zip 中自带的 adb, 在 adb.exe 所在的文件夹中启动 kestrova.exe."
                                         : "请安装 Android SDK Platform-Tools 33 或更高版本, 放在 PATH 的最前面.";
  return "这个 adb 版本太旧, 不能无线配对 (adb pair): " + std::string(next_step);
}
