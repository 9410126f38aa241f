#include "nothing_compiled.h"

#include <algorithm>

#include "device_screens.h"

namespace {

constexpr std::string_view kNothingCompiled = ", 没有编译任何应用.";

std::vector<std::string> Lines(std::string_view cause, std::string_view step) {
  return {std::string(cause).append(kNothingCompiled), std::string(step)};
}

std::vector<std::string> AdbMissing(const AdbSearch& search) {
  if (!search.working_folder_first) return Lines("未找到 adb", kInstallAdbStep);
  if (search.working_folder_in_temp) return Lines("Kestrova 是在 zip 压缩包内直接启动的, 找不到 adb", kUnzipStep);
  return Lines("当前文件夹中没有 adb.exe", kUnzipStep);
}

struct Cause {
  std::string_view what;
  std::string_view step;
};

// adb's troubles with the phone: each refuses before anything runs on it.
// Another adb is none of them: it only explains them, or a link cut later.
std::optional<Cause> CauseOf(AdbTrouble trouble) {
  switch (trouble) {
    case AdbTrouble::kNoDevice: return Cause{"未检测到手机", kDataCableStep};
    case AdbTrouble::kUnauthorized: return Cause{"手机尚未允许这台电脑进行 USB 调试", kUnauthorizedStep};
    case AdbTrouble::kOffline: return Cause{"手机已连接, 但没有响应", kReconnectStep};
    case AdbTrouble::kMoreThanOne: return Cause{"连接了多台手机", kChoosePhoneStep};
    case AdbTrouble::kOtherAdb: break;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> TroubleLines(const std::vector<AdbTrouble>& troubles) {
  std::optional<Cause> cause;
  for (const AdbTrouble trouble : troubles) {
    if (!cause) cause = CauseOf(trouble);
  }
  if (!cause) return std::nullopt;
  // A phone-manager's adb has keys and a server of its own: while it runs,
  // the phone looks missing or unauthorized to ours, whatever is done on it.
  if (std::find(troubles.begin(), troubles.end(), AdbTrouble::kOtherAdb) != troubles.end()) {
    return Lines(std::string(cause->what) + " (电脑上的其他 adb 程序在争用连接)", kCloseHelpersStep);
  }
  return Lines(cause->what, cause->step);
}

}  // namespace

std::optional<std::vector<std::string>> NothingCompiledLines(const WhyNothingCompiled& why) {
  if (why.apps_reported > 0) return std::nullopt;
  if (why.not_started) return Lines("电脑无法运行 adb 命令 (" + *why.not_started + ")", kRestartComputerStep);
  if (why.adb_missing) return AdbMissing(why.search);
  return TroubleLines(why.troubles);
}
