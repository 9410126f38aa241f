#pragma once

// The screen parts every menu action shares, whichever part of the program
// shows them: the window's title, the end of a screen, an answer that
// matches nothing, and a file the program could not write.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/version.h"

// The console window's title.
inline constexpr std::string_view kWindowTitle = "= Kestrova   v" KESTROVA_VERSION "   by Varnholt";

// The program's name at the end of the title while it works.
inline constexpr std::string_view kWorkingTitleName = "Kestrova v" KESTROVA_VERSION;

inline constexpr std::string_view kPressEnter = "按 Enter 键以继续.";

inline constexpr std::string_view kInvalidChoice = "输入无效,请重试.";

// Where the interpreter cannot run commands in the program's folder.
inline constexpr std::string_view kNeedsLocalFolder =
    "当前文件夹是网络路径, 请将 Kestrova 放在本地文件夹或已映射的驱动器中运行.";

// Below a file that could not be written: the next step.
inline constexpr std::string_view kNeedsWritableFolder = "请将 Kestrova 文件夹放到可写的位置 (如桌面) 再运行";

// A file that could not be written: `what` says which and why, the next
// step follows.
inline std::vector<std::string> NotWrittenLines(std::string what) {
  return {std::move(what), std::string(kNeedsWritableFolder)};
}
