#pragma once

// Windows only: QuickEdit off while commands run (quick_edit_win32.cpp).

namespace platform::win32 {

// In QuickEdit mode one stray click into the console window starts a
// selection, and every write to the console blocks until it ends: adb stops
// reading from the phone and the compile stalls there. So QuickEdit is off
// for this one's lifetime, when the program has a console, and the user's
// own input mode comes back afterwards, also when Ctrl+C or closing the
// window ends the program meanwhile.
class QuickEditOff {
 public:
  QuickEditOff();
  ~QuickEditOff();
  QuickEditOff(const QuickEditOff&) = delete;
  QuickEditOff& operator=(const QuickEditOff&) = delete;
};

}  // namespace platform::win32
