/*
 * Drives the mixer, the music player and the sound player through simulated frames and checks
 * volumes, static records and the platform's play history. The fixture registers a small sound
 * database, and Player() builds components that refer to it by name. Music tests follow the static
 * record of the current track, which is shared by all music players. Sound tests follow the
 * controller held by each player and the single-channel marks, which are shared by sound id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/audio/MusicPlayer.h"
#include "core/audio/SoundMixer.h"
#include "core/audio/SoundPlayer.h"
#include "core/config/GlobalConfig.h"
#include "core/config/ProfileConfig.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;
using zelko::MusicPlayer;
using zelko::SoundMixer;
using zelko::SoundPlayer;

namespace {

class SoundTest : public test_support::EngineTest {
 protected:
  // Database "Game": sounds "tap" (1 s), "menu" and "battle" (10 s each, looping).
  void SetUp() override {
    EngineTest::SetUp();
    auto db = std::make_shared<SoundDatabase>("Game");
    db->AddSound("Sfx", {"tap", AudioClip::Create("tap.wav", 1), {}});
    SoundSettings looping;
    looping.loop = true;
    db->AddSound("Music", {"menu", AudioClip::Create("menu.ogg", 10), looping});
    db->AddSound("Music", {"battle", AudioClip::Create("battle.ogg", 10), looping});
    SoundDatabases::Add(db);
  }

  // Sets up a reference by database and sound name; tests that need a clip or an external source
  // change the result afterwards.
  static SoundReference Named(const std::string& sound) {
    SoundReference r;
    r.source = SoundReference::Source::Database;
    r.database = "Game";
    r.sound = sound;
    return r;
  }

  template <class T>
  T* Player(const std::string& sound, const char* name = "Player") {
    auto* p = GameObject::Create(name)->AddComponent<T>();
    // Switched off before any frame runs, so a test decides itself when the sound starts. Tests of
    // the automatic start turn it on again before their first Step.
    p->playOnStart = false;
    // The two players name their reference field differently; if constexpr compiles just the
    // branch that fits T.
    if constexpr (std::is_same_v<T, MusicPlayer>) p->musicData = Named(sound);
    else p->soundData = Named(sound);
    return p;
  }

  // Counts starts, not sounds still playing: the history keeps finished ones, so a tap played,
  // ended and played again gives 2.
  static size_t Started(const std::string& sound) {
    size_t n = 0;
    for (const auto& c : Audio::History())
      if (c->sound() == sound) ++n;
    return n;
  }
};

TEST_F(SoundTest, ParametersComeFromTheConfiguration) {
  EXPECT_EQ(SoundMixer::MusicParam(), "music");
  EXPECT_EQ(SoundMixer::SfxParam(), "sfx");
  EXPECT_EQ(SoundMixer::IngameSfxParam(), "ingame-sfx");
  EXPECT_EQ(SoundMixer::Mixer(), AudioMixers::Main()) << "the mixer of the group \"Master\"";
  SoundMixer::SetVolume("music", -12);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("music"), -12);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("nope"), 0);
  SoundMixer::SetVolume("nope", -3);
  EXPECT_TRUE(log_.Contains("no parameter nope"));
  // The second string is put together at run time, so equal hashes show that the content counts,
  // not the address.
  EXPECT_EQ(SoundMixer::Hash("sfx"), SoundMixer::Hash(std::string("sf") + "x"));
  EXPECT_NE(SoundMixer::Hash("sfx"), SoundMixer::Hash("music"));
}

TEST_F(SoundTest, AFadeStoppedHalfWayHandsOverWhereItStood) {
  const std::string sfx = SoundMixer::SfxParam();
  // The fade is linear from 0 to -80 over 0.5 s, so after 0.2 s it has covered two fifths: -80 *
  // 0.4 = -32.
  SoundMixer::ToMute(sfx, 0.5f);
  Step(0.1);
  Step(0.1);
  EXPECT_NEAR(SoundMixer::GetVolume(sfx), -32, 1e-3);
  // Starts from the -32 reached so far and takes its own full 0.5 s: after 0.1 s a fifth is gone,
  // -32 * 0.8 = -25.6, and after 0.4 s -32 * 0.2 = -6.4 is left.
  SoundMixer::ToUnmute(sfx, 0.5f);
  Step(0.1);
  EXPECT_NEAR(SoundMixer::GetVolume(sfx), -25.6, 1e-3) << "from -32 towards 0, the mute no longer writes";
  for (int i = 0; i < 3; ++i) Step(0.1);
  EXPECT_NEAR(SoundMixer::GetVolume(sfx), -6.4, 1e-3);
  Step(0.1);
  EXPECT_NEAR(SoundMixer::GetVolume(sfx), 0, 1e-3);
  // Runs well past the end of both fades to show that neither writes a value afterwards.
  Advance(1, 0.1);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume(sfx), 0);
}

TEST_F(SoundTest, AnInstantMuteEndsSilentAndSetVolumeDoesNotStopAFade) {
  SoundMixer::ToMute(SoundMixer::MusicParam(), 0);
  Step();
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("music"), -80);

  SoundMixer::ToUnmute("music", 1);
  Step(0.25);
  EXPECT_NEAR(SoundMixer::GetVolume("music"), -60, 1e-3);
  SoundMixer::SetVolume("music", -5);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("music"), -5);
  // Halfway through the 1 s fade from -80 to 0 the value is -40. It follows from the fade's start
  // and elapsed time, so the -5 written in between leaves no trace.
  Step(0.25);
  EXPECT_NEAR(SoundMixer::GetVolume("music"), -40, 1e-3) << "the fade writes again on its next step";
  // Fades of different parameters run side by side.
  SoundMixer::ToMute("ingame-sfx", 0.5f);
  // The music fade has 0.5 s left, so both fades reach their ends in the same frame.
  Advance(0.5, 0.25);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("music"), 0);
  EXPECT_FLOAT_EQ(SoundMixer::GetVolume("ingame-sfx"), -80);
}

TEST_F(SoundTest, MusicCrossFadesToANewTrackAndIgnoresTheSameOne) {
  auto* a = Player<MusicPlayer>("menu", "Menu Music");
  auto* same = Player<MusicPlayer>("menu", "Other Menu Music");
  auto* b = Player<MusicPlayer>("battle", "Battle Music");
  Step();
  a->Play();
  auto menu = MusicPlayer::playingMusicController;
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(menu->audioSource().volume, 0) << "fades in from silence";
  // Steps of 0.125 s are exact in binary, so the fade of 0.5 s ends on a frame boundary and the
  // volume can be compared with 1.
  Advance(0.5, 0.125);
  EXPECT_FLOAT_EQ(menu->audioSource().volume, 1);

  // Another player asks for the same track. The sound decides, not the player, so the running
  // controller stays and no second start is recorded.
  same->Play();
  EXPECT_EQ(MusicPlayer::playingMusicController, menu);
  EXPECT_EQ(Started("menu"), 1u);

  b->Play();
  auto battle = MusicPlayer::playingMusicController;
  ASSERT_NE(battle, menu);
  EXPECT_EQ(MusicPlayer::playingMusicData->sound, "battle");
  // Half of the 0.5 s cross-fade: the old track has fallen to 0.5 while the new one has risen to
  // 0.5.
  Advance(0.25, 0.125);
  EXPECT_NEAR(menu->audioSource().volume, 0.5f, 1e-5);
  EXPECT_NEAR(battle->audioSource().volume, 0.5f, 1e-5);
  EXPECT_TRUE(menu->isPlaying()) << "a track fading out plays until its fade ends";
  Advance(0.25, 0.125);
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_FLOAT_EQ(battle->audioSource().volume, 1);
}

TEST_F(SoundTest, StoppingMusicAtOnceClearsTheRecord) {
  auto* a = Player<MusicPlayer>("menu");
  a->playWithFading = false;
  Step();
  a->Play();
  auto first = MusicPlayer::playingMusicController;
  EXPECT_FLOAT_EQ(first->audioSource().volume, 1) << "no fade";
  a->Stop(false);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_FALSE(MusicPlayer::playingMusicData.has_value());
  EXPECT_EQ(MusicPlayer::playingMusicController, nullptr);
  // With the record cleared, the check for the same track no longer holds this start back.
  a->Play();
  EXPECT_EQ(Started("menu"), 2u) << "the same track starts again";

  a->fadingDuration = 1;
  a->Stop(true);
  // Taken from the history so that the fading controller can be watched whatever the stop does to
  // the static record.
  auto second = Audio::History().back();
  Advance(0.5, 0.25);
  EXPECT_NEAR(second->audioSource().volume, 0.5f, 1e-5);
  Advance(0.5, 0.25);
  EXPECT_FALSE(second->isPlaying());
}

TEST_F(SoundTest, PlayersStartAutomaticallyAfterTheirRealTimeDelay) {
  auto* music = Player<MusicPlayer>("menu");
  music->playOnStart = true;
  auto* sound = Player<SoundPlayer>("tap");
  sound->playOnStart = true;
  sound->delayOnStart = 0.5f;
  Time::set_timeScale(0);  // the delay counts real time
  Step(0.25);
  EXPECT_EQ(Started("menu"), 1u);
  EXPECT_EQ(Started("tap"), 0u);
  // The delay is over after the first of these two steps, at 0.5 s; the second leaves a frame for
  // the start itself.
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(Started("tap"), 1u);
  Time::set_timeScale(1);
  Advance(1, 0.25);
  ASSERT_EQ(sound->soundController, nullptr) << "the tap ended";
  // Switching the object off and on runs the automatic start again, including its delay of 0.5 s.
  sound->gameObject()->SetActive(false);
  sound->gameObject()->SetActive(true);
  Advance(0.5, 0.25);
  EXPECT_EQ(Started("tap"), 2u) << "enabled again, it plays again";
}

TEST_F(SoundTest, ASoundPlayerNeverOverlapsItself) {
  auto* p = Player<SoundPlayer>("tap");
  Step();
  p->Play();
  // Ignored, because the first sound is still held in soundController. That field is emptied when
  // the clip ends after 1 s, or at once by Stop().
  p->Play();
  EXPECT_EQ(Started("tap"), 1u);
  ASSERT_NE(p->soundController, nullptr);
  Advance(1, 0.25);
  EXPECT_EQ(p->soundController, nullptr) << "the platform reported the stop";
  p->Play();
  EXPECT_EQ(Started("tap"), 2u);
  p->Stop();
  EXPECT_EQ(p->soundController, nullptr);
}

TEST_F(SoundTest, SingleChannelBlocksTheSameSoundForTheSkipDuration) {
  auto* first = Player<SoundPlayer>("tap", "First");
  auto* second = Player<SoundPlayer>("tap", "Second");
  auto* other = Player<SoundPlayer>("menu", "Other");
  for (auto* p : {first, second, other}) {
    p->singleChannel = true;
    p->skipDuration = 0.25f;
  }
  Step();
  EXPECT_EQ(first->Id(), second->Id());
  // The id is the sum of both hashes. Adding as unsigned lets it wrap around, where a signed
  // overflow would be undefined.
  EXPECT_EQ(first->Id(), static_cast<int32_t>(static_cast<uint32_t>(SoundMixer::Hash("Game")) +
                                              static_cast<uint32_t>(SoundMixer::Hash("tap"))));
  first->Play();
  Step(0.125);
  second->Play();
  other->Play();
  EXPECT_EQ(Started("tap"), 1u);
  EXPECT_EQ(Started("menu"), 1u) << "another sound has its own mark";
  Time::set_timeScale(0.5f);  // the window counts game time
  // At half speed this adds 0.0625 s, so the mark is 0.1875 s old and still blocks. By real time
  // it would be 0.25 s old and gone already. The next step brings game time to exactly 0.25 s,
  // which ends the window.
  Step(0.125);
  second->Play();
  EXPECT_EQ(Started("tap"), 1u);
  Step(0.125);
  second->Play();
  EXPECT_EQ(Started("tap"), 2u) << "the first tap still plays, but its window is over";
  EXPECT_TRUE(first->soundController->isPlaying());
}

TEST_F(SoundTest, AMarkIsClearedWhenItsPlayerGoesAwayInsideTheWindow) {
  struct Case {
    const char* how;
    void (*end)(SoundPlayer*);
  } cases[] = {
      {"destroyed", [](SoundPlayer* p) { Destroy(p->gameObject()); }},
      {"deactivated", [](SoundPlayer* p) { p->gameObject()->SetActive(false); }},
  };
  for (const auto& c : cases) {
    // Both cases run within one test, so the engine and the sound database are built anew for
    // each; otherwise starts of the first case would be counted in the second.
    Application::Reset();
    SetUp();
    auto* first = Player<SoundPlayer>("tap", "First");
    auto* later = Player<SoundPlayer>("tap", "Later");
    first->singleChannel = later->singleChannel = true;
    Step();
    first->Play();
    // Read before the player is ended, since it may be destroyed by the time the mark is checked.
    const int32_t id = first->Id();
    EXPECT_TRUE(SoundPlayer::CheckSingleChannel(id));
    c.end(first);
    Step(0.01);
    EXPECT_FALSE(SoundPlayer::CheckSingleChannel(id)) << c.how;
    later->Play();
    EXPECT_EQ(Started("tap"), 2u) << c.how;
  }
}

TEST_F(SoundTest, IdsAndSourcesThatPlayNothing) {
  auto* byClip = Player<SoundPlayer>("");
  byClip->soundData.source = SoundReference::Source::Clip;
  byClip->soundData.clip = AudioClip::Create("boom", 0.3f);
  // A clip reference is identified by the hash of the clip's name alone, without a database part.
  EXPECT_EQ(byClip->Id(), SoundMixer::Hash("boom"));

  auto* outside = Player<SoundPlayer>("fanfare");
  outside->soundData.source = SoundReference::Source::External;
  EXPECT_EQ(outside->Id(), -1);
  Step();
  outside->Play();
  EXPECT_EQ(outside->soundController, nullptr);
  EXPECT_TRUE(Audio::History().empty());
  EXPECT_TRUE(log_.Contains("fanfare would play through an outside audio package"));

  // The message of the first Play() has to go, or the check below would find it again.
  log_.Clear();
  auto profile = std::make_shared<zelko::ProfileConfig>();
  zelko::GlobalConfig::Ins()->SelectedProfile = profile;  // verbose logging off
  outside->singleChannel = true;
  outside->Play();
  EXPECT_FALSE(log_.Contains("outside audio package"));
  EXPECT_FALSE(SoundPlayer::CheckSingleChannel(-1)) << "nothing played, nothing marked";
  // The configuration is shared, so the profile is taken out again for the tests that follow.
  zelko::GlobalConfig::Ins()->SelectedProfile = nullptr;
}

}  // namespace
