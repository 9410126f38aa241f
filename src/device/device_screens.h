#pragma once

// Everything the device actions write on the screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adb_trouble.h"
#include "device_list.h"

inline constexpr std::string_view kPressEnter = "按 Enter 键以继续.";
inline constexpr std::string_view kCompiling = "编译中, 请耐心等待....";
inline constexpr std::string_view kCompileDone = "编译完成!!";
inline constexpr std::string_view kAdbMissing =
    "未找到 adb, 请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH.";
inline constexpr std::string_view kNeedsLocalFolder =
    "当前文件夹是网络路径, 请将 Kestrova 放在本地文件夹或已映射的驱动器中运行.";

inline std::string CompileFailed(int exit_code) {
  return "编译未成功 (adb 退出码 " + std::to_string(exit_code) + "), 请查看上方信息.";
}

inline std::string InterpreterNotStarted(std::string_view reason) {
  return "无法启动命令解释器: " + std::string(reason);
}

// The phone named apps that failed; each follows on a line of its own.
inline std::string AppsFailed(std::size_t count) { return "编译未成功: " + std::to_string(count) + " 个应用编译失败:"; }
inline std::string FailedApp(std::string_view app) { return "  " + std::string(app); }
inline std::string UnlistedApps(std::size_t count) { return "  ... (另有 " + std::to_string(count) + " 个未列出)"; }

// The phone reported success, but its own record shows apps not compiled in
// this mode; each follows on a line of its own (as FailedApp), then the next step.
inline std::string AppsNotCompiled(std::size_t count, std::string_view filter) {
  return "编译未生效: 手机报告编译成功, 但仍有 " + std::to_string(count) + " 个应用未以 " + std::string(filter) +
         " 模式编译:";
}
inline constexpr std::string_view kNotCompiledNextStep =
    "有些系统拒绝 USB 发起的编译: 请在开发者选项中开启 \"USB 调试 (安全设置)\" 或 \"禁止权限监控\" 等选项, 然后再试一次.";

inline std::string ScriptNotWritten(std::string_view script_file, std::string_view reason) {
  return "无法写入 " + std::string(script_file) + ": " + std::string(reason);
}

// --- Several phones ------------------------------------------------------

inline constexpr std::string_view kAllPhones = " A. 全部设备";

// The list of ready phones and the prompt for the pick. A phone without a
// model has its serial alone on the row, with nothing after it.
inline std::vector<std::string> DeviceListScreen(const std::vector<DeviceRow>& phones) {
  std::vector<std::string> lines{"检测到 " + std::to_string(phones.size()) + " 台已连接的设备:", ""};
  std::string prompt = "( ";
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    lines.push_back(" " + number + ". " + phones[i].serial + (phones[i].model.empty() ? "" : "  " + phones[i].model));
    prompt += number + " / ";
  }
  lines.insert(lines.end(), {"", std::string(kAllPhones), "", prompt + "A )"});
  return lines;
}

// Each phone's lines while all of them compile: "[N] ".
// (Built by appending: GCC 12 warns wrongly about "[" + std::to_string(n).)
inline std::string PhonePrefix(std::size_t number) {
  std::string prefix(1, '[');
  prefix.append(std::to_string(number)).append("] ");
  return prefix;
}

// Above the failure lines of one phone after all of them compiled.
inline std::string PhoneHeading(std::size_t number, std::string_view serial) {
  return PhonePrefix(number).append(serial).append(":");
}

// --- The next step for adb's troubles -------------------------------------

inline std::string_view TroubleHint(AdbTrouble trouble) {
  switch (trouble) {
    case AdbTrouble::kNoDevice:
      return "未检测到设备, 请用 USB 数据线连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
    case AdbTrouble::kUnauthorized:
      return "设备未授权, 请解锁手机屏幕, 在手机上弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
    case AdbTrouble::kOffline: return "设备离线, 请拔下 USB 数据线再重新插上, 然后再试一次.";
    case AdbTrouble::kMoreThanOne: return "连接了多台设备, 请重新选择菜单 2 或 3, 在设备列表中选择要编译的手机.";
  }
  return {};
}
