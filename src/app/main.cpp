// Kestrova: has an Android phone's package manager compile every installed
// app, through adb, from a numbered Chinese console menu.

#include "console/shared_screens.h"
#include "menu.h"
#include "platform/platform.h"

int main() {
  platform::SetTitle(kWindowTitle);
  RunMenuLoop();
  platform::EndProgram();
}
