#pragma once

// Plays "NotificationSound.mp3" once, on a thread of its own, after a compile.

inline constexpr const char* kNotificationSoundFile = "NotificationSound.mp3";

class Play_Notification_Sound_Thread {
 public:
  // Starts run() on a new thread, which is never joined: the sound may go on
  // while the menu is back. Each finished compile starts a new one.
  void start();

  // The thread's body. A missing or unplayable file only ends the thread.
  void run();
};
