#include "cut_short_steps.h"

#include <string_view>

std::vector<std::string> CutShortSteps(const CutShort& cut) {
  // The package manager runs a compile to its end whatever happens to the
  // shell that asked for it; going on asks the phone's record again first.
  const std::string_view phone = cut.all_phones ? "连接中断的手机" : "手机";
  const std::string_view reconnect =
      cut.all_phones ? "重新插好连接中断的手机并保持屏幕解锁" : "重新插好 USB 线并保持手机屏幕解锁";
  const bool go_on = cut.apps_left > 0;
  std::string meanwhile = std::string(phone) + "可能会在断开期间自行编译完一部分应用";
  meanwhile += go_on ? ", 输入 R 时会跳过这些应用." : ".";
  const std::string steps = "请先" + std::string(reconnect) + ", 稍等几秒让电脑重新识别" +
                            (cut.all_phones ? "" : "手机") + (go_on ? ", 再输入 R." : ", 再重新选择主菜单 2 或 3.");
  return {meanwhile, steps};
}
