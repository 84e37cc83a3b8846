// Sounds of the platform heard through SDL_mixer (on SDL's dummy audio device in tests).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "platform/desktop/DesktopAudio.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// A mono 16-bit PCM WAV file of a tone.
std::vector<uint8_t> ToneWav(double seconds, int rate = 22050) {
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::vector<uint8_t> out;
  // WAV fields are little-endian, so the lowest byte goes out first whatever the host's byte
  // order: 22050 (0x5622) becomes 22 56 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36, plus 2 bytes a
  // sample. Five seconds are 110250 samples, giving 220536.
  u32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  // Negative samples pass through int16_t first, since converting a negative double straight to
  // uint16_t is undefined.
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
  return out;
}

class DesktopAudioTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(dir_.path() / "Sounds");
    ASSERT_TRUE(Files::WriteAllBytes(dir_.path() / "Sounds" / "tone.wav", ToneWav(5)));
    // The root points at the temporary folder while the audio opens, and the sounds are still
    // found after it is reset. Resetting before the assertion keeps a failed Open from leaving the
    // root changed.
    Resources::SetRoot(dir_.path());
    audio_ = desktop::DesktopAudio::Open();
    Resources::SetRoot({});
    ASSERT_NE(audio_, nullptr) << "SDL's dummy audio device (SDL_AUDIODRIVER=dummy) should open";
  }
  void TearDown() override {
    // The audio is closed before the engine is torn down; reset() also copes with the null pointer
    // left by a failed Open.
    audio_.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<desktop::DesktopAudio> audio_;
};

TEST_F(DesktopAudioTest, PlayingSoundsAreHeardAtTheirMixedVolume) {
  SoundSettings settings;
  settings.volume = 0.5f;
  settings.group = AudioMixers::Main()->FindGroup("SFX");
  auto sound = Audio::Play(AudioClip::Create("tone", 5), settings);
  ASSERT_TRUE(sound);
  // The checks read the channels after an Update, which carries the changes over. With
  // MIX_MAX_VOLUME at 128 the steps are 64 for volume 0.5, 32 after -6.0206 dB (10^(-6.0206/20) =
  // 0.5), then 0. -1 means the sound has no channel.
  audio_->Update();
  EXPECT_EQ(audio_->channelsPlaying(), 1);
  EXPECT_EQ(audio_->VolumeOf(sound.get()), MIX_MAX_VOLUME / 2);

  // The mixer's parameter for the group: -6 dB halves the level again; -80 dB is silence.
  ASSERT_TRUE(AudioMixers::Main()->SetFloat("sfx", -6.0206f));
  audio_->Update();
  EXPECT_EQ(audio_->VolumeOf(sound.get()), MIX_MAX_VOLUME / 4);
  AudioMixers::Main()->SetFloat("sfx", -80);
  audio_->Update();
  EXPECT_EQ(audio_->VolumeOf(sound.get()), 0);

  sound->Stop();
  audio_->Update();
  EXPECT_EQ(audio_->channelsPlaying(), 0);
  EXPECT_EQ(audio_->VolumeOf(sound.get()), -1);
}

TEST_F(DesktopAudioTest, AClipWithoutAFilePlaysSilentlyAndIsReportedOnce) {
  // Two clips of one name and two updates give several chances to warn, so a count of 1 shows that
  // the report is kept per name.
  auto a = Audio::Play(AudioClip::Create("missing", 1), {});
  auto b = Audio::Play(AudioClip::Create("missing", 1), {});
  audio_->Update();
  audio_->Update();
  EXPECT_EQ(audio_->channelsPlaying(), 0);
  EXPECT_TRUE(a->isPlaying()) << "the platform's sound goes on";
  int warnings = 0;
  for (const auto& l : log_.lines()) warnings += l.text.find("no sound file for the clip missing") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  // This path leads to the existing tone file, so a count of 1 shows that one of the two was
  // refused; the drop to 0 once named stops tells which.
  auto escape = Audio::Play(AudioClip::Create("../Sounds/tone", 1), {});
  auto named = Audio::Play(AudioClip::Create("tone.wav", 1), {});
  audio_->Update();
  EXPECT_EQ(audio_->channelsPlaying(), 1) << "a clip named with its file's extension";
  named->Stop();
  audio_->Update();
  EXPECT_EQ(audio_->channelsPlaying(), 0) << "clip names are not paths";
}

}  // namespace
