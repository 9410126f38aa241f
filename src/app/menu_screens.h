#pragma once

// Everything the menu front end writes on the screen.

#include <array>
#include <string>
#include <string_view>

// The menu's width: each rule line is `column_` hyphens.
inline constexpr std::size_t column_ = 45;
inline constexpr std::array<char, column_> kRuleHyphens = [] {
  std::array<char, column_> hyphens{};
  hyphens.fill('-');
  return hyphens;
}();
inline constexpr std::string_view kRule(kRuleHyphens.data(), kRuleHyphens.size());

// The menu, line for line. Line kSoundLine is followed by the pass's sound
// value, verbatim. Views of constant text: nothing to build before the
// program starts.
inline constexpr std::array<std::string_view, 18> kMenuLines = {
    kRule,
    " 借助ADB对安卓手机的APP进行本地编译优化",
    "",
    " 适用于安卓版本高于Android 7的安卓智能手机",
    "",
    " 使用前先进入 开发者选项 启用 USB调试",
    kRule,
    " 1. 检查连接状态",
    "",
    " 2. 对所有应用进行 Everything 编译",
    "",
    " 3. 对所有应用进行 Speed 编译",
    "",
    " 4. 如何在设备上启用 adb 调试",
    "",
    " 5. 提示音 : ",
    kRule,
    "( 1 / 2 / 3 / 4 / 5 )",
};
inline constexpr std::size_t kSoundLine = 15;

// Menu choice 4, written in one piece. It starts with a line end and its last
// line is two tabs.
inline constexpr std::string_view kHelpPage =
    "\n"
    "在设备上启用 adb 调试 :\n"
    "\n"
    "要在通过 USB 连接的设备上使用 adb，您必须在设备的系统设置中启用 USB 调试（位于开发者选项下）。\n"
    "\n"
    "在搭载 Android 4.2 及更高版本的设备上，“开发者选项”屏幕默认情况下处于隐藏状态。\n"
    "如需将其显示出来，请依次转到设置 > 关于手机，然后点按版本号七次。返回上一屏幕，在底部可以找到开发者选项。\n"
    "\n"
    "在某些设备上，“开发者选项”屏幕所在的位置或命名方式可能有所不同。\n"
    "\n"
    "现在，您已经可以通过 USB 连接设备。您可以在主菜单选项 \"1. 检查连接状态\"，验证设备是否已连接。\n"
    "如果已连接，您将看到设备名称以“设备”形式列出。\n"
    "\t\t";

inline std::string SettingsNotSaved(std::string_view file, std::string_view reason) {
  return "无法保存设置文件 " + std::string(file) + ": " + std::string(reason);
}
