#pragma once

// Everything the device actions write on the screen.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_layout.h"
#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"
#include "device/phone/compile_output.h"
#include "device/phone/device_list.h"
#include "trouble_words.h"

// While the checks before a compile run; the compile itself starts below
// kCompiling, on a screen of its own.
inline constexpr std::string_view kCheckingPhones = "正在检查手机....";
inline constexpr std::string_view kCompiling = "编译中, 请耐心等待....";
inline constexpr std::string_view kCompileDone = "编译完成!!";

// adb's exit status when the phone named no failed app. With a next step
// below it, that step says what adb's English message above it means.
inline std::string CompileFailed(int exit_code, bool explained_below) {
  return "编译未成功 (adb 退出码 " + std::to_string(exit_code) + ")" + (explained_below ? "." : ", 请查看上方信息.");
}

inline std::string InterpreterNotStarted(std::string_view reason) {
  return "无法启动命令解释器: " + std::string(reason);
}

// The phone named apps that failed; each follows on a line of its own. The
// apps it compiled come first, so a partial result does not read as a total
// failure.
inline std::string AppsFailed(std::size_t count, std::size_t compiled) {
  const std::string failed = std::to_string(count) + " 个应用编译失败:";
  if (compiled == 0) return "编译未成功: " + failed;
  return std::to_string(compiled) + " 个应用已编译, " + failed;
}
inline std::string FailedApp(std::string_view app) { return "  " + std::string(app); }
// Apps compiled again after they failed that failed again: the trouble is
// theirs on this phone, and the phone's other apps are done.
inline std::string AppsFailedAgain(std::size_t count) {
  return "编译未成功: " + std::to_string(count) + " 个应用再次编译失败:";
}
inline constexpr std::string_view kFailsOnThePhone =
    "这些应用在这台手机上本身无法编译, 再试也不会成功; 手机上的其他应用不受影响.";

// --- A compile cut short ---------------------------------------------------

// The phone's output ended before its end marker: how far it got, by its
// last "N/M" (Android 7 to 13) or the apps it reported (14 and later).
inline std::string CompileCutShort(const HowFar& progress) {
  std::string how_far;
  if (progress.total) {
    how_far = "手机编译到第 " + std::to_string(progress.apps) + "/" + std::to_string(*progress.total) + " 个应用时中断";
  } else if (progress.apps > 0) {
    how_far = "手机已报告 " + std::to_string(progress.apps) + " 个应用的编译结果";
  } else {
    how_far = "手机尚未报告任何应用";
  }
  return "手机连接中断, 编译未完成 (" + how_far + ").";
}

// Going on found a phone not back and adb named no trouble: the step
// before R again.
inline constexpr std::string_view kReconnectThenGoOn =
    "请重新插好 USB 线并保持手机屏幕解锁, 稍等几秒让电脑重新识别手机, 再输入 R.";

// --- Going on with the apps a compile left ---------------------------------

// The letter that takes going on, wherever it is offered.
inline constexpr char kGoOnLetter = 'R';
// Above "按 Enter 键以继续." on a result that left `count` apps to do: what
// going on does, by how the compile ended.
inline std::string GoOnOffer(std::string_view what, std::size_t count, std::string_view after = {}) {
  return "输入 R 并按 Enter, " + std::string(what) + std::to_string(count) + " 个应用" + std::string(after) + ".";
}
inline constexpr std::string_view kGoOnCutShort = "只编译剩下的 ";
inline constexpr std::string_view kGoOnFailed = "重新编译失败的 ";
inline constexpr std::string_view kGoOnNotCompiled = "重新编译未生效的 ";
inline constexpr std::string_view kGoOnNotCompiledAfter = " (请先按上面的提示修改手机设置)";
inline constexpr std::string_view kGoOnMixed = "继续编译剩下的 ";
// All phones: the offer counts every phone's apps, in the words of one
// phone's offer where the phones' apps are left for one reason.
inline std::string GoOnOfferAllPhones(std::size_t phones, std::string_view what, std::size_t count) {
  return "输入 R 并按 Enter, 在 " + std::to_string(phones) + " 台手机上" + std::string(what) + std::to_string(count) +
         " 个应用.";
}
// Below the result of going on: apps the phone no longer has, not compiled
// and no failure.
inline std::string AppsNotInstalled(std::size_t count) {
  return std::to_string(count) + " 个应用已不在手机上, 未编译.";
}
// Going on found the phone not back yet (no device, offline, unauthorized):
// all its result says, above adb's next step; the offer stays.
inline constexpr std::string_view kPhoneNotBack = "手机尚未重新连接, 还没有继续编译:";

// Names the package list gave that are no package names: never put in a script.
inline std::string NamesLeftOut(std::size_t count) {
  return std::to_string(count) + " 个名称不是有效的应用包名, 已跳过.";
}

// The phone reported success, but its own record shows apps not compiled in
// this mode (as the menu names it); each follows on a line of its own (as
// FailedApp), then the next step. When that is every app on the phone, it
// says so, and no list follows.
inline std::string AppsNotCompiled(std::size_t count, std::string_view mode, bool every_app) {
  const std::string apps = std::to_string(count) + " 个应用";
  if (every_app) return "编译未生效: 手机报告编译成功, 但全部 " + apps + "都未以 " + std::string(mode) + " 模式编译.";
  return "编译未生效: 手机报告编译成功, 但仍有 " + apps + "未以 " + std::string(mode) + " 模式编译:";
}
inline constexpr std::string_view kNotCompiledNextStep =
    "有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或 \"禁止权限监控\" 等选项, 然后再试一次.";

inline std::string ScriptNotWritten(std::string_view script_file, std::string_view reason) {
  return "无法写入 " + std::string(script_file) + ": " + std::string(reason);
}

// --- The next step for the states of phones adb cannot use ---------------

inline constexpr std::string_view kWaitStep = "请稍等片刻, 然后再试一次.";
inline constexpr std::string_view kBootStep = "请将手机正常开机, 然后再试一次.";

// --- Several phones ------------------------------------------------------

// A phone adb lists but cannot use: its state in Chinese and the next step.
// States not in the table show as adb names them, with the step for a bad
// connection.
struct UnusableState {
  std::string_view adb_state;
  std::string_view name;
  std::string_view step;
};

inline constexpr std::array<UnusableState, 8> kUnusableStates = {{
    {"unauthorized", "未授权", kUnauthorizedStep},
    {"offline", "离线", kReconnectStep},
    {"no permissions", "无权限", "请为手机设置 udev 规则 (或将当前用户加入 plugdev 组), 然后重新插上 USB 线."},
    {"authorizing", "正在授权", kWaitStep},
    {"connecting", "正在连接", kWaitStep},
    {"bootloader", "处于 bootloader 模式", kBootStep},
    {"recovery", "处于恢复模式", kBootStep},
    {"sideload", "处于 sideload 模式", kBootStep},
}};

inline UnusableState DescribeUnusable(std::string_view adb_state) {
  const auto known = std::find_if(kUnusableStates.begin(), kUnusableStates.end(), [&](const UnusableState& state) {
    return state.adb_state == adb_state;
  });
  return known != kUnusableStates.end() ? *known : UnusableState{adb_state, adb_state, kReconnectStep};
}

inline constexpr std::string_view kAllPhones = "全部手机";
inline constexpr std::string_view kUnusableInList = "以下手机暂时无法使用, 不能选择:";
inline constexpr std::string_view kUnusableNotCompiled = "以下手机无法使用, 未编译:";
inline constexpr std::string_view kNoUsablePhone = "没有可用的手机, 未编译:";
inline constexpr std::string_view kHowToAnswer = "请输入手机编号; 输入 A 编译全部手机; 直接按 Enter 返回主菜单.";
inline constexpr std::string_view kPhoneDone = "编译完成";

// The columns of a table of phones: numbers aligned on the right, then the
// serials and the models each padded to the longest, so what follows them
// starts in one column.
struct PhoneColumns {
  std::size_t number = 1;
  std::size_t serial = 0;
  std::size_t model = 0;
};

inline PhoneColumns ColumnsFor(const std::vector<DeviceRow>& ready, const std::vector<DeviceRow>& unusable) {
  PhoneColumns columns;
  columns.number = std::to_string(std::max<std::size_t>(ready.size(), 1)).size();
  for (const auto* rows : {&ready, &unusable}) {
    for (const DeviceRow& row : *rows) columns.serial = std::max(columns.serial, Columns(row.serial));
  }
  for (const DeviceRow& row : ready) columns.model = std::max(columns.model, Columns(row.model));
  return columns;
}

// " 1. " (" 10. " beside two-digit numbers); a mark in the number column
// stands where a row is no choice.
inline std::string NumberColumn(std::string_view mark, std::size_t width, std::string_view after) {
  std::string column(1 + (mark.size() < width ? width - mark.size() : 0), ' ');
  return column.append(mark).append(after);
}

// The blanks that bring a line under the serial column.
inline std::string UnderSerial(const PhoneColumns& columns) { return NumberColumn("", columns.number, "  "); }

// A ready phone's row: number, serial, model; `rest` after them (nothing
// after the serial when the row has neither, so no blanks end it).
inline std::string PhoneRow(std::size_t number, const DeviceRow& phone, const PhoneColumns& columns,
                            std::string_view rest = {}) {
  std::string row = NumberColumn(std::to_string(number), columns.number, ". ");
  if (phone.model.empty() && rest.empty()) return row.append(phone.serial);
  row.append(PadRight(phone.serial, columns.serial)).append("  ");
  if (rest.empty()) return row.append(phone.model);
  if (columns.model > 0) row.append(PadRight(phone.model, columns.model)).append("  ");
  return row.append(rest);
}

// Each phone adb cannot use under a heading: serial and state, and the next
// step below them.
inline std::vector<std::string> UnusablePhoneLines(std::string_view heading, const std::vector<DeviceRow>& unusable,
                                                   const PhoneColumns& columns) {
  if (unusable.empty()) return {};
  std::vector<std::string> lines{std::string(heading)};
  for (const DeviceRow& phone : unusable) {
    const UnusableState state = DescribeUnusable(phone.state);
    lines.push_back(NumberColumn("-", columns.number, "  ") + PadRight(phone.serial, columns.serial) + "  " +
                    std::string(state.name));
    lines.push_back(UnderSerial(columns) + std::string(state.step));
  }
  return lines;
}

// An answer to the list that names no phone on it: the form expected.
inline std::string PhoneNumberForm(std::size_t count) {
  const std::string numbers = count == 2 ? "1 或 2" : "1 到 " + std::to_string(count);
  return "没有这个编号: 请输入上面列出的编号 " + numbers + ", 或输入 A.";
}

// The list of ready phones, those adb cannot use below them, and how to
// answer; after an answer that named none, the form expected above it.
// `held`: after each ready phone's model, how many of its apps hold a
// compile ("180/212 已编译"; empty, or none at all: nothing).
inline std::vector<std::string> DeviceListScreen(const std::vector<DeviceRow>& phones,
                                                 const std::vector<DeviceRow>& unusable, bool refused = false,
                                                 const std::vector<std::string>& held = {}) {
  const PhoneColumns columns = ColumnsFor(phones, unusable);
  std::vector<std::string> lines{"检测到 " + std::to_string(phones.size()) + " 台可用的手机:", ""};
  std::string prompt = "( ";
  for (std::size_t i = 0; i < phones.size(); ++i) {
    lines.push_back(PhoneRow(i + 1, phones[i], columns, i < held.size() ? std::string_view(held[i]) : ""));
    prompt += std::to_string(i + 1) + " / ";
  }
  lines.insert(lines.end(), {"", NumberColumn("A", columns.number, ". ") + std::string(kAllPhones), ""});
  if (!unusable.empty()) {
    const auto block = UnusablePhoneLines(kUnusableInList, unusable, columns);
    lines.insert(lines.end(), block.begin(), block.end());
    lines.emplace_back("");
  }
  if (refused) lines.push_back(PhoneNumberForm(phones.size()));
  lines.insert(lines.end(), {std::string(kHowToAnswer), prompt + "A )"});
  return lines;
}

// One phone's lines in the result of all phones: its row with the first
// line of how its compile ended (none: it is done), the others indented
// below it.
inline std::vector<std::string> PhoneResultLines(std::size_t number, const DeviceRow& phone,
                                                 const PhoneColumns& columns, const std::vector<std::string>& ending) {
  std::vector<std::string> lines{PhoneRow(number, phone, columns, ending.empty() ? kPhoneDone : ending.front())};
  for (std::size_t i = 1; i < ending.size(); ++i) lines.push_back(UnderSerial(columns) + ending[i]);
  return lines;
}

// Each phone's lines while all of them compile: "[N] ".
// (Built by appending: GCC 12 warns wrongly about "[" + std::to_string(n).)
inline std::string PhonePrefix(std::size_t number) {
  std::string prefix(1, '[');
  prefix.append(std::to_string(number)).append("] ");
  return prefix;
}
