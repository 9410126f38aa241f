// The completion sound's thread: it plays on its own and ends with the
// sound, also where there is no sound to play.

#include <gtest/gtest.h>

#include "device/compile/notification.h"
#include "scratch_dir.h"
#ifndef _WIN32
#include "process_threads.h"
#endif

namespace {

using NotificationTest = ScratchDirTest;

TEST_F(NotificationTest, AMissingSoundFileOnlyEndsTheThread) {
  Play_Notification_Sound_Thread thread_Notification;
  thread_Notification.run();
}

#ifndef _WIN32
// start() returns at once; the thread it started is gone once the sound
// has ended, never joined.
TEST_F(NotificationTest, TheThreadStartedEndsByItself) {
  const std::size_t before = ThreadCountOnceThreadsAreInUse();
  Play_Notification_Sound_Thread thread_Notification;
  thread_Notification.start();
  EXPECT_EQ(ThreadsAfterSoundsEnd(before), before);
}
#endif

}  // namespace
