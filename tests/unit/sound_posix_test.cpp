// The sound player, heard through libout123's WAV writer instead of a
// speaker, so the test can check that the whole sound came out.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "process_threads.h"
#include "scratch_dir.h"

namespace {

// The fixture tone: half a second, 16-bit stereo at 44.1 kHz.
constexpr std::size_t kToneBytes = 44100 / 2 * 2 * 2;
constexpr std::size_t kWavHeaderBytes = 44;

class SoundTest : public ScratchDirTest {
 protected:
  static platform::SoundOutput WavFile() { return {"wav", "played.wav"}; }
};

TEST_F(SoundTest, PlaysTheWholeFileOnce) {
  ASSERT_TRUE(platform::PlaySoundFile(TONE_MP3, WavFile()));

  const std::string wav = Slurp("played.wav");
  ASSERT_GE(wav.size(), kWavHeaderBytes);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.size() - kWavHeaderBytes, kToneBytes);
  // Not silence: the tone is there.
  EXPECT_NE(wav.find_first_not_of('\0', kWavHeaderBytes + kToneBytes / 2), std::string::npos);
}

TEST_F(SoundTest, MissingFileFailsQuietly) {
  EXPECT_FALSE(platform::PlaySoundFile("NotificationSound.mp3", WavFile()));
  EXPECT_FALSE(std::filesystem::exists("played.wav"));
}

struct BadFileCase {
  const char* name;
  std::string bytes;
};

class BadSoundFileTest : public SoundTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadSoundFileTest, FailsWithoutPlayingAnything) {
  Put("NotificationSound.mp3", GetParam().bytes);
  EXPECT_FALSE(platform::PlaySoundFile("NotificationSound.mp3", WavFile()));
}

INSTANTIATE_TEST_SUITE_P(Files, BadSoundFileTest,
                         ::testing::Values(BadFileCase{"Empty", ""}, BadFileCase{"Text", std::string(10000, 'k')},
                                           BadFileCase{"Zeros", std::string(100000, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, UnknownOutputDriverFails) { EXPECT_FALSE(platform::PlaySoundFile(TONE_MP3, {"no-such-driver", ""})); }

// Each finished compile plays its chime on a thread that nothing joins, the
// second perhaps long after the first has ended. Here the default drivers
// find no sound server that has this device and play into ALSA's file
// device, so libout123 loads output modules and unloads them on both threads.
TEST_F(SoundTest, ChimeAfterOneWhoseThreadHasEnded) {
  const std::size_t threads = ThreadCountOnceThreadsAreInUse();
  for (const std::string played : {"first.raw", "second.raw"}) {
    const auto file = std::filesystem::current_path() / played;
    const platform::SoundOutput alsa_file{"", "file:FILE=" + file.string() + ",FORMAT=raw"};
    std::thread([alsa_file] { platform::PlaySoundFile(TONE_MP3, alsa_file); }).detach();
    ASSERT_EQ(ThreadsAfterSoundsEnd(threads), threads) << played;
    EXPECT_EQ(Slurp(played).size(), kToneBytes) << played;
  }
}

// Two compiles that end close together play their chimes at once, each on a
// thread of its own, and libout123 opens each chime's output by going down a
// list of drivers, loading and unloading an output module for each. A
// machine where none of them gives a sound, as a fresh one often is, is made
// here on any machine: either no module to load at all, or modules loaded
// and asked for a device they do not have. (Not ALSA's module there: each
// failed ALSA open leaves ALSA's parsed configuration behind when libout123
// unloads it, which the leak check would report instead.)
struct NoOutputCase {
  const char* name;
  bool empty_module_folder;  // else the modules libout123 finds itself
  platform::SoundOutput output;
};

class NoSoundOutputTest : public SoundTest, public ::testing::WithParamInterface<NoOutputCase> {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    if (!GetParam().empty_module_folder) return;
    std::filesystem::create_directory("modules");
    setenv("MPG123_MODDIR", (std::filesystem::current_path() / "modules").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MPG123_MODDIR");
    SoundTest::TearDown();
  }
};

// Many rounds, both threads let go together: the two chimes overlap
// wherever their outputs are opened, which is where they ever shared anything.
TEST_P(NoSoundOutputTest, TwoChimesAtOnceBothEndWithoutSound) {
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    std::latch go(2);
    std::optional<bool> played[2];
    auto chime = [&](int i) {
      go.arrive_and_wait();
      played[i] = platform::PlaySoundFile(TONE_MP3, GetParam().output);
    };
    std::thread first(chime, 0);
    std::thread second(chime, 1);
    first.join();
    second.join();
    EXPECT_EQ(played[0], false) << "round " << round;
    EXPECT_EQ(played[1], false) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, NoSoundOutputTest,
                         ::testing::Values(NoOutputCase{"NoModules", true, {}},
                                           NoOutputCase{
                                               "ModulesWithoutTheDevice", false, {"pulse,oss", "no-such-device"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
