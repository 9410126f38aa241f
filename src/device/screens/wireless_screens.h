#pragma once

// The screens of wireless debugging: the offer where no phone is usable, the
// pairing screen and the next step for each answer of `adb pair` and
// `adb connect`.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer.h"
#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/adb_version.h"
#include "device/phone/wireless_answers.h"

// The letter that takes wireless debugging, wherever it is offered.
inline constexpr char kPairLetter = 'W';
// Above "按 Enter 键以继续." wherever the computer sees no phone (PcSeesNoPhone).
inline constexpr std::string_view kWirelessOffer =
    "没有数据线或电脑认不出手机? Android 11 及以上可以用无线调试: 输入 W 并按 Enter.";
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

// The phone's own words in quotes, as Android names them; the network is
// "WLAN" as the phone's settings call it.
inline const std::vector<std::string_view> kPairingSteps = {
    "无线调试 (Android 11 及以上, 不需要数据线):",
    "",
    " 1. 让手机和电脑连接同一个 WLAN.",
    " 2. 在手机的 \"开发者选项\" 中点 \"无线调试\", 在打开的界面上开启无线调试.",
    " 3. 点 \"使用配对码配对设备\". 手机会弹出一个对话框, 显示 6 位配对码,",
    "    配对码下面是手机的 IP 地址和端口.",
    "",
};
// --- Pairing by QR code -----------------------------------------------------

// Below the QR code, at most five rows with the answer's: the code (19
// rows) and these fit an 80x25 console.
inline constexpr std::string_view kScanStep =
    "用手机扫码: 在 \"开发者选项\" > \"无线调试\" 中点 \"使用二维码配对设备\".";
inline constexpr std::string_view kCodeDialogStep =
    "或点 \"使用配对码配对设备\": 电脑找到手机后, 在这里输入手机上的 6 位配对码.";
// Where the system asks before the program may use the network (Windows).
inline constexpr std::string_view kFirewallStep =
    "Windows 防火墙询问时, 请允许 kestrova.exe 访问 \"专用网络\", 电脑才能找到手机.";
inline constexpr std::string_view kAskWhileWaiting =
    "正在等待手机. 也可以输入配对码下面的 IP 地址和端口, 直接按 Enter 回主菜单:";

inline std::vector<std::string> QrStepLines(bool firewall_asks) {
  std::vector<std::string> lines = {std::string(kScanStep), std::string(kCodeDialogStep)};
  if (firewall_asks) lines.emplace_back(kFirewallStep);
  lines.emplace_back(kAskWhileWaiting);
  return lines;
}

// The window's title while the QR code waits to be scanned, with how long
// it has waited; "- Kestrova" last, as the compile's title has it.
inline std::string WaitingTitle(std::string_view waited) {
  return "等待手机扫码, 已等 " + std::string(waited) + " - Kestrova";
}
// What Ctrl+C leaves below the QR code.
inline constexpr std::string_view kInterruptedWaiting = "Kestrova 已中断, 没有配对手机.";

// The phone's pairing code dialog found on the network: only its code asked.
inline std::string CodeDialogFound(std::string_view address) {
  return "已找到手机的配对码对话框 (" + std::string(address) + ").";
}
inline constexpr std::string_view kAskFoundCode =
    "请输入手机上显示的 6 位配对码 (输入时不显示), 直接按 Enter 回主菜单:";
inline constexpr std::string_view kQrScanned = "手机已扫码.";

// The network cannot be asked (no network, no socket): the typed way.
inline std::string NoSearchHere(std::string_view why) {
  return "电脑无法在网络上查找手机 (" + std::string(why) + "), 请按下面的步骤输入地址.";
}

// After pairing: the phone's connect address looked for on the network.
inline constexpr std::string_view kFindingPhone = "正在网络上查找手机的无线调试端口....";
// Not found in time: the typed way, below.
inline constexpr std::string_view kPhoneNotFound = "没有在网络上找到手机的无线调试端口, 请按下面的步骤输入.";

inline constexpr std::string_view kAskPairingAddress =
    "请输入配对码下面的 IP 地址和端口 (如 192.168.1.5:37123), 直接按 Enter 回主菜单:";
// The code is read without showing it: said, so that keys that show nothing
// do not look lost.
inline constexpr std::string_view kAskPairingCode = "请输入 6 位配对码 (输入时不显示), 直接按 Enter 回主菜单:";

// A refused answer: the form expected, above the same question again.
inline std::string AddressForm(std::string_view example) {
  return "格式不对: 请输入 IP 地址和端口, 中间用冒号隔开, 例如 " + std::string(example) + ".";
}
inline constexpr std::string_view kPairingExample = "192.168.1.5:37123";
inline constexpr std::string_view kConnectExample = "192.168.1.5:41234";
inline constexpr std::string_view kCodeForm = "格式不对: 配对码是手机上显示的 6 位数字.";
// An address whose port is no port (PortOutOfRange).
inline constexpr std::string_view kPortRange = "端口不对: 端口是 1 到 65535 之间的数字, 请对照手机上显示的再输入一次.";

inline std::vector<std::string> PairingStepLines() { return {kPairingSteps.begin(), kPairingSteps.end()}; }
// The pairing screen once its address is taken, as the code is asked.
inline std::vector<std::string> PairingAddressTaken(std::string_view address) {
  std::vector<std::string> lines = PairingStepLines();
  lines.emplace_back(kAskPairingAddress);
  lines.emplace_back(address);
  return lines;
}

inline std::string Pairing(std::string_view address) { return "正在与 " + std::string(address) + " 配对...."; }

inline constexpr std::string_view kPaired = "配对成功.";
// The step to the connect address, below that verdict.
inline const std::vector<std::string_view> kConnectSteps = {
    " 4. 关闭配对码对话框 (如果还开着), 回到 \"无线调试\" 界面.",
    "    界面上方也有 \"IP 地址和端口\", 但端口与配对时的不同.",
    "",
};
inline std::vector<std::string> ConnectStepLines() {
  std::vector<std::string> lines = {std::string(kPaired), ""};
  lines.insert(lines.end(), kConnectSteps.begin(), kConnectSteps.end());
  return lines;
}
// The connect service not found once paired (the verdict said above the
// search): the typed way's step.
inline std::vector<std::string> PhoneNotFoundLines() {
  std::vector<std::string> lines = {std::string(kPhoneNotFound), ""};
  lines.insert(lines.end(), kConnectSteps.begin(), kConnectSteps.end());
  return lines;
}
inline constexpr std::string_view kAskConnectAddress =
    "请输入 \"无线调试\" 界面上的 IP 地址和端口 (如 192.168.1.5:41234), 直接按 Enter 回主菜单:";

inline std::string Connecting(std::string_view address) { return "正在连接 " + std::string(address) + "...."; }

// --- What went wrong, and the next step -------------------------------------

inline constexpr std::string_view kWrongCode =
    "配对失败: 配对码不对, 或连接中断了. 请在手机上重新点 \"使用配对码配对设备\", 用新的配对码再配对一次.";
inline constexpr std::string_view kPairingAddressGone =
    "无法连接到这个地址: 配对码对话框已关闭, 或端口已变. 请在手机上重新点 \"使用配对码配对设备\", 输入新的 IP 地址和端口.";
inline constexpr std::string_view kConnectAddressGone =
    "无法连接到这个地址: 端口已变, 或输入的是配对时的端口. 请重新查看手机 \"无线调试\" 界面上的 IP 地址和端口.";
inline constexpr std::string_view kNoAnswer =
    "手机没有回应: 请确认手机和电脑连接的是同一个 WLAN (不是访客网络), 并在电脑的防火墙中允许 adb 访问网络.";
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

// What gives an adb that pairs: the one in the zip, where the system looks
// beside Kestrova first (cmd.exe); elsewhere a newer one.
inline std::string_view NewerAdbStep(const AdbSearch& search) {
  return search.working_folder_first ? "请使用 zip 中自带的 adb, 在 adb.exe 所在的文件夹中启动 kestrova.exe."
                                     : "请安装 Android SDK Platform-Tools 30 或更高版本的 adb, 代替这台电脑上的 adb.";
}

// An adb without `adb pair`, found out as it was asked to pair.
inline std::string NoPairCommand(const AdbSearch& search) {
  return "这个 adb 版本太旧, 不能无线配对 (adb pair): " + std::string(NewerAdbStep(search));
}

// In place of the offer where no phone is seen and the adb in use cannot
// pair: what would make wireless debugging possible.
inline std::string NoWirelessHere(const AdbSearch& search) {
  return "没有数据线或电脑认不出手机? 无线调试需要较新的 adb: " + std::string(NewerAdbStep(search));
}

// Wireless debugging offered where no phone is seen, unless the adb in use
// is known not to pair (the offer's own failure screen says so where it is
// not known).
inline std::optional<Offer> WirelessOfferFor(PairSupport support) {
  if (support == PairSupport::kTooOld) return std::nullopt;
  return WirelessOffer();
}

// A screen that offers wireless debugging, where the adb in use cannot
// pair: no offer, and below its lines the one that says what would make
// wireless debugging possible.
inline void WithoutWirelessWhereAdbCannotPair(std::optional<Offer>& offer, std::vector<std::string>& lines,
                                              PairSupport support, const AdbSearch& search) {
  if (!offer || offer->letter != kPairLetter || WirelessOfferFor(support)) return;
  offer.reset();
  lines.push_back(NoWirelessHere(search));
}
