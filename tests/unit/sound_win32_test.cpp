// The sound player on Windows, through MCI. What MCI plays cannot be
// recorded, so these tests go by what it reports; under Wine the tests' own
// setup gives it an ALSA null device to play on. And the path MCI is given
// to open.

#include <filesystem>
#include <string>
#include <thread>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/platform_win32.h"
#include "scratch_dir.h"

namespace {

// Under Wine each sound's playback graph is built through GStreamer, and two
// test processes building theirs at once have crashed Wine (seen once in 45
// rounds of three at once), which one Kestrova, whose player takes turns
// itself, never does. So the tests that play take turns across processes.
class MciTurn {
 public:
  MciTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"kestrova-tests-mci")) {
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);  // abandoned by a crash: ours all the same
  }
  ~MciTurn() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  MciTurn(const MciTurn&) = delete;
  MciTurn& operator=(const MciTurn&) = delete;

 private:
  HANDLE mutex_;
};

class MciSoundTest : public ScratchDirTest {
  MciTurn turn_;
};

TEST_F(MciSoundTest, PlaysAFileNamedRelativeToTheWorkingDirectory) {
  std::filesystem::copy_file(TONE_MP3, "NotificationSound.mp3");
  EXPECT_TRUE(platform::PlaySoundFile("NotificationSound.mp3"));
}

// Unzipped under the desktop's "新建文件夹" twice over, the folder lies deep;
// MCI's "open" takes no path that long.
TEST_F(MciSoundTest, PlaysFromAFolderDeeperThan200Characters) {
  std::filesystem::path deep = std::filesystem::current_path();
  while (deep.wstring().size() <= 200) deep /= L"\u65B0\u5EFA\u6587\u4EF6\u5939-kestrova-0.05-windows-x64";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  std::filesystem::copy_file(TONE_MP3, "NotificationSound.mp3");
  EXPECT_TRUE(platform::PlaySoundFile("NotificationSound.mp3"));
}

TEST_F(MciSoundTest, TwoSoundsPlayAtOnce) {
  // Two compiles finished in quick succession: both threads open the file
  // while the other is still playing it.
  bool played[2] = {false, false};
  std::thread first([&] { played[0] = platform::PlaySoundFile(TONE_MP3); });
  std::thread second([&] { played[1] = platform::PlaySoundFile(TONE_MP3); });
  first.join();
  second.join();
  EXPECT_TRUE(played[0]);
  EXPECT_TRUE(played[1]);
}

TEST_F(MciSoundTest, MissingFileFails) { EXPECT_FALSE(platform::PlaySoundFile("NotificationSound.mp3")); }

TEST_F(MciSoundTest, FileOutputIsNotAvailable) {
  EXPECT_FALSE(platform::PlaySoundFile(TONE_MP3, {"wav", "played.wav"}));
  EXPECT_FALSE(std::filesystem::exists("played.wav"));
}

struct BadFileCase {
  const char* name;
  std::string bytes;
};

class MciBadSoundFileTest : public MciSoundTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(MciBadSoundFileTest, Fails) {
  Put("NotificationSound.mp3", GetParam().bytes);
  EXPECT_FALSE(platform::PlaySoundFile("NotificationSound.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Files, MciBadSoundFileTest,
                         ::testing::Values(BadFileCase{"Empty", ""}, BadFileCase{"Text", std::string(10000, 'k')},
                                           BadFileCase{"Zeros", std::string(100000, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MciPathCase {
  const char* name;
  std::wstring full;
  std::wstring short_form;
  std::wstring chosen;
};

class MciPathTest : public ::testing::TestWithParam<MciPathCase> {};

TEST_P(MciPathTest, GivesMciAPathItCanOpen) {
  EXPECT_EQ(platform::win32::MciPath(GetParam().full, GetParam().short_form, L"NotificationSound.mp3"),
            GetParam().chosen);
}

const std::wstring kDeepFolder = L"C:\\Users\\me\\" + std::wstring(120, L'x');
const std::wstring kSound = L"\\NotificationSound.mp3";

INSTANTIATE_TEST_SUITE_P(
    Paths, MciPathTest,
    ::testing::Values(MciPathCase{"Short", L"C:\\k\\NotificationSound.mp3", L"", L"C:\\k\\NotificationSound.mp3"},
                      MciPathCase{"LongWithShortForm",
                                  kDeepFolder + kSound,
                                  L"C:\\Users\\me\\XXXXXX~1\\NOTIFI~1.MP3",
                                  L"C:\\Users\\me\\XXXXXX~1\\NOTIFI~1.MP3"},
                      MciPathCase{"LongWithoutShortForm", kDeepFolder + kSound, L"", L"NotificationSound.mp3"},
                      MciPathCase{"ShortFormTooLong",
                                  kDeepFolder + kSound,
                                  kDeepFolder + L"\\NOTIFI~1.MP3",
                                  L"NotificationSound.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
