#pragma once

// adb's troubles as the screens tell them, in one table: each one's plain
// cause and next step. The hints below adb's own words and the plain cause
// of a compile that compiled nothing both read it.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "device/phone/adb_search.h"
#include "device/phone/adb_trouble.h"

// The next steps, shared with the phones adb lists but cannot use.
inline constexpr std::string_view kUnauthorizedStep =
    "请解锁手机, 在弹出的 \"允许 USB 调试吗?\" 对话框中点 \"允许\", 然后再试一次.";
inline constexpr std::string_view kReconnectStep = "请拔下 USB 线再重新插上, 然后再试一次.";
inline constexpr std::string_view kDataCableStep =
    "请用能传输数据的 USB 线 (不是仅能充电的线) 连接手机, 并在开发者选项中启用 USB 调试 (方法见主菜单 4).";
inline constexpr std::string_view kChoosePhoneStep = "请重新选择主菜单 2 或 3, 在列表中选择要编译的手机.";
inline constexpr std::string_view kCloseHelpersStep = "请关闭所有手机助手类程序, 然后再试一次.";

struct TroubleWords {
  std::string_view cause;
  std::string_view step;
};

struct TroubleRow {
  AdbTrouble trouble;
  TroubleWords words;
};

// A phone-manager's adb has keys and a server of its own: while it runs,
// the phone looks missing or unauthorized to ours, whatever is done on it.
inline constexpr std::array<TroubleRow, 5> kTroubles = {{
    {AdbTrouble::kNoDevice, {"未检测到手机", kDataCableStep}},
    {AdbTrouble::kUnauthorized, {"手机尚未允许这台电脑进行 USB 调试", kUnauthorizedStep}},
    {AdbTrouble::kOffline, {"手机已连接, 但没有响应", kReconnectStep}},
    {AdbTrouble::kMoreThanOne, {"连接了多台手机", kChoosePhoneStep}},
    {AdbTrouble::kOtherAdb, {"电脑上的其他 adb 程序 (常见于手机助手) 在争用连接", kCloseHelpersStep}},
}};

inline TroubleWords WordsFor(AdbTrouble trouble) {
  return std::find_if(kTroubles.begin(), kTroubles.end(), [&](const TroubleRow& row) { return row.trouble == trouble; })
      ->words;
}

// The interpreter found no adb. Where it looks in the working folder first
// (Windows), adb.exe comes in the zip beside kestrova.exe: missing, the zip
// was not unpacked whole, or Kestrova was started from inside it (archive
// programs unpack only the file opened, into the temp folder).
inline TroubleWords AdbMissingWords(const AdbSearch& search) {
  constexpr std::string_view kUnzipStep =
      "请先解压 zip 中的全部文件, 再在解压出的文件夹中启动 kestrova.exe (与 adb.exe 同一文件夹).";
  if (!search.working_folder_first) return {"未找到 adb", "请安装 Android SDK Platform-Tools 并将其所在目录加入 PATH."};
  if (search.working_folder_in_temp) return {"Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb", kUnzipStep};
  return {"当前文件夹中没有 adb.exe", kUnzipStep};
}

// Below adb's own words: the trouble's cause, then its step.
inline std::string TroubleHint(AdbTrouble trouble) {
  const TroubleWords words = WordsFor(trouble);
  return std::string(words.cause).append(", ").append(words.step);
}

// Where adb was not found: the cause, then the step.
inline std::vector<std::string> AdbMissingLines(const AdbSearch& search) {
  const TroubleWords words = AdbMissingWords(search);
  return {std::string(words.cause).append("."), std::string(words.step)};
}
