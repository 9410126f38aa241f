#pragma once

// Everything the device actions write on the screen.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kPressEnter = "按 Enter 键以继续.";
inline constexpr std::string_view kCompiling = "编译中, 请耐心等待....";
inline constexpr std::string_view kCompileDone = "编译完成!!";
inline constexpr std::string_view kAdbMissing =
    "未找到 adb, 请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH.";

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

inline std::string ScriptNotWritten(std::string_view script_file, std::string_view reason) {
  return "无法写入 " + std::string(script_file) + ": " + std::string(reason);
}
