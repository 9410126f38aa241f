// A thousand compiles in a row with the sound on, driving RunCompile
// directly: a stand-in adb on PATH, the fixture tone as the notification
// sound, played into libout123's WAV writer. Every compile starts a
// notification thread that is never joined, so this is where a leaked
// thread, decoder, file or buffer would pile up.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "device/compile/compile_profiles.h"
#include "device/device_actions.h"
#include "platform/platform.h"
#include "process_threads.h"
#include "scratch_dir.h"

namespace {

constexpr int kCompiles = 1000;
constexpr int kWarmUpCompiles = 100;

std::size_t OpenFileCount() { return CountEntries("/proc/self/fd"); }

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string field;
  long kib = 0;
  while (status >> field) {
    if (field == "VmRSS:") status >> kib;
  }
  return kib;
}

// Points fd at `path` for the life of the object, then gives it back.
class RedirectedFd {
 public:
  RedirectedFd(int fd, const std::string& path, int flags) : fd_(fd), saved_(dup(fd)) {
    const int target = open(path.c_str(), flags, 0644);
    dup2(target, fd_);
    close(target);
  }
  ~RedirectedFd() {
    dup2(saved_, fd_);
    close(saved_);
  }
  RedirectedFd(const RedirectedFd&) = delete;
  RedirectedFd& operator=(const RedirectedFd&) = delete;

 private:
  int fd_;
  int saved_;
};

class ManyCompilesTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::copy_file(TONE_MP3, "NotificationSound.mp3");
    const std::string path = std::string(FAKE_ADB_DIR) + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    platform::SetDefaultSoundOutput({"wav", (std::filesystem::current_path() / "played.wav").string()});
    // The stand-in adb notes each of its calls here.
    setenv("FAKE_ADB_RECORD", std::filesystem::current_path().c_str(), 1);
    // One Enter for each completion screen; the screens and adb's chatter
    // go nowhere.
    Put("enters.txt", std::string(kCompiles, '\n'));
  }

  void TearDown() override {
    unsetenv("FAKE_ADB_RECORD");
    ScratchDirTest::TearDown();
  }

  // Runs compiles number `first` up to `last`, alternating the profiles.
  static void Compile(int first, int last) {
    const RedirectedFd screen(STDOUT_FILENO, "/dev/null", O_WRONLY);
    // One phone: there is no device list to answer, which would take the
    // Enters of the completion screens (ExpectEveryCompileRan counts them).
    for (int i = first; i < last; ++i) RunCompile(i % 2 == 0 ? kEverythingProfile : kSpeedProfile, "ON");
  }

  // Every compile ran to its end: each asked adb for the phones, ran the
  // compile and took one Enter at its completion screen, no more.
  static void ExpectEveryCompileRan() {
    std::ifstream calls("calls.txt");
    int listed = 0;
    int compiled = 0;
    for (std::string call; std::getline(calls, call);) {
      listed += call == "devices -l" ? 1 : 0;
      compiled += call == "shell" ? 1 : 0;
    }
    EXPECT_EQ(listed, kCompiles);
    EXPECT_EQ(compiled, kCompiles);
    EXPECT_EQ(platform::ReadLine(), std::nullopt) << "Enter lines left over";
  }
};

TEST_F(ManyCompilesTest, ThreadsAndOpenFilesDoNotGrow) {
  const RedirectedFd keyboard(STDIN_FILENO, "enters.txt", O_RDONLY);
  const std::size_t threads_before = ThreadCountOnceThreadsAreInUse();
  const std::size_t files_before = OpenFileCount();

  Compile(0, kCompiles);

  ExpectEveryCompileRan();
  EXPECT_EQ(ThreadsAfterSoundsEnd(threads_before), threads_before);
  EXPECT_EQ(OpenFileCount(), files_before);
  // The sounds did play: the last one at least is in the file.
  EXPECT_EQ(Slurp("played.wav").substr(0, 4), "RIFF");
  EXPECT_EQ(Slurp("Speed.txt"), "cmd package compile -m speed -f -a; echo kestrova-end:$?");
}

// Sanitizers hold on to freed memory on purpose; their presets leave this
// one out.
TEST_F(ManyCompilesTest, MemoryDoesNotGrow) {
  const RedirectedFd keyboard(STDIN_FILENO, "enters.txt", O_RDONLY);
  const std::size_t threads_before = ThreadCountOnceThreadsAreInUse();

  Compile(0, kWarmUpCompiles);
  ASSERT_EQ(ThreadsAfterSoundsEnd(threads_before), threads_before);
  const long resident_after_warm_up = ResidentKiB();
  Compile(kWarmUpCompiles, kCompiles);
  ExpectEveryCompileRan();
  ASSERT_EQ(ThreadsAfterSoundsEnd(threads_before), threads_before);

  // Generous, yet a leak of 4 KiB a compile (3.6 MiB in all) is well over it.
  EXPECT_LT(ResidentKiB() - resident_after_warm_up, 2 * 1024)
      << "VmRSS after " << kWarmUpCompiles << " compiles: " << resident_after_warm_up << " KiB";
}

}  // namespace
