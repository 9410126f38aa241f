/* The floor for Kestrova's start-up: a bare C program that prints the same
   first menu (sound "ON") and exits. */

#include <stdio.h>

static const char *const menu_lines[] = {
    "---------------------------------------------",
    " 借助ADB对安卓手机的APP进行本地编译优化",
    "",
    " 适用于安卓版本高于Android 7的安卓智能手机",
    "",
    " 使用前先进入 开发者选项 启用 USB调试",
    "---------------------------------------------",
    " 1. 检查连接状态",
    "",
    " 2. 对所有应用进行 Everything 编译",
    "",
    " 3. 对所有应用进行 Speed 编译",
    "",
    " 4. 如何在设备上启用 adb 调试",
    "",
    " 5. 提示音 : ON",
    "---------------------------------------------",
    "( 1 / 2 / 3 / 4 / 5 )",
};

int main(void) {
  for (size_t i = 0; i < sizeof menu_lines / sizeof *menu_lines; ++i) puts(menu_lines[i]);
  return 0;
}
