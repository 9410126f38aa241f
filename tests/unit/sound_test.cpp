// The sound player, heard through libout123's WAV writer instead of a
// speaker, so the test can check that the whole sound came out.

#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/platform.h"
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
                         ::testing::Values(BadFileCase{"Empty", ""},
                                           BadFileCase{"Text", std::string(10000, 'k')},
                                           BadFileCase{"Zeros", std::string(100000, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, UnknownOutputDriverFails) {
  EXPECT_FALSE(platform::PlaySoundFile(TONE_MP3, {"no-such-driver", ""}));
}

}  // namespace
