#include "notification.h"

#include <thread>

#include "platform/platform.h"

void Play_Notification_Sound_Thread::start() {
  std::thread([thread = *this]() mutable { thread.run(); }).detach();
}

void Play_Notification_Sound_Thread::run() { platform::PlaySoundFile(kNotificationSoundFile); }
