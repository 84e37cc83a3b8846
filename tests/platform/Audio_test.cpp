/*
 * Checks sound playback from lookup to end, along with the mixers that scale its volume. A
 * database and sound name, a clip or a SoundReference leads to a SoundController, which is listed
 * in Audio::Playing until its clip ends or it is stopped, and is then found in Audio::History.
 * Time passes only through Step and Advance. Mixers, databases and sounds are global state that
 * Application::Reset brings back to its start, so the fixture adds its database anew for each
 * test.
 */
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Application.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class AudioTest : public test_support::EngineTest {
 protected:
  // A database "Game" with "click" (1 s at half volume through SFX) and "theme" (2 s, looping).
  void SetUp() override {
    EngineTest::SetUp();
    auto db = std::make_shared<SoundDatabase>("Game");
    SoundEntry click{"click", AudioClip::Create("click.wav", 1.0f), {}};
    click.settings.volume = 0.5f;
    click.settings.group = AudioMixers::FindGroup("SFX");
    db->AddSound("UI", click);
    SoundEntry theme{"theme", AudioClip::Create("theme.ogg", 2.0f), {}};
    theme.settings.loop = true;
    db->AddSound("Music", theme);
    SoundDatabases::Add(db);
  }
};

TEST_F(AudioTest, TheAuthoredMixerExposesTheVolumeParameters) {
  auto mixer = AudioMixers::Main();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->name(), "MainMixer");
  // The exposed parameters start at 0 dB, which leaves the volume unchanged.
  for (const char* p : {"music", "sfx", "ingame-sfx"}) {
    float v = -1;
    EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
    EXPECT_FLOAT_EQ(v, 0) << p;
  }
  EXPECT_TRUE(mixer->SetFloat("sfx", -80));
  // Set to 0 first, so the -80 must come from the mixer.
  float v = 0;
  mixer->GetFloat("sfx", v);
  EXPECT_FLOAT_EQ(v, -80);
  // Setting an unknown name fails instead of creating the parameter; ExposeParameter is the call
  // that adds one.
  EXPECT_FALSE(mixer->SetFloat("unknown", 1));
  EXPECT_FALSE(mixer->GetFloat("unknown", v));
  EXPECT_FLOAT_EQ(v, -80) << "a failed read leaves the output alone";

  auto master = AudioMixers::FindGroup("Master");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->audioMixer(), mixer);
  EXPECT_EQ(mixer->AddGroup("SFX"), AudioMixers::FindGroup("SFX")) << "adding a group again returns it";

  auto other = AudioMixer::Create("Voice");
  other->AddGroup("Dialogue");
  // FindGroup searches the added mixers as well as the main one, so the group is found once its
  // mixer is registered.
  AudioMixers::Add(other);
  EXPECT_EQ(AudioMixers::FindGroup("Dialogue")->audioMixer(), other);
  EXPECT_EQ(AudioMixers::Find("Voice"), other);

  Application::Reset();
  EXPECT_EQ(AudioMixers::Find("Voice"), nullptr);
  AudioMixers::Main()->GetFloat("sfx", v);
  EXPECT_FLOAT_EQ(v, 0) << "a reset brings the authored mixer back";
}

TEST_F(AudioTest, ADatabaseSoundPlaysWithItsSettingsUntilItsClipEnds) {
  int stops = 0;
  auto c = Audio::Play("Game", "click");
  ASSERT_NE(c, nullptr);
  c->set_onStop([&] { ++stops; });
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FLOAT_EQ(c->audioSource().volume, 0.5f);
  EXPECT_EQ(c->audioSource().outputAudioMixerGroup, AudioMixers::FindGroup("SFX"));
  EXPECT_EQ(c->database(), "Game");
  EXPECT_EQ(c->sound(), "click");
  EXPECT_EQ(c->clipName(), "click.wav");
  EXPECT_EQ(Audio::Playing().size(), 1u);

  Time::set_timeScale(0);  // audio runs on real time
  // Three steps of 0.25 s reach 0.75 s and the fourth reaches the clip's full second. A quarter is
  // exact in binary, so the sums can be compared without tolerance.
  for (int i = 0; i < 3; ++i) Step(0.25);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_DOUBLE_EQ(c->time(), 0.75);
  Step(0.25);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(c->endReason(), SoundEnd::Ended);
  EXPECT_EQ(stops, 1);
  EXPECT_DOUBLE_EQ(c->playedSeconds(), 1.0);
  EXPECT_TRUE(Audio::Playing().empty());
  ASSERT_EQ(Audio::History().size(), 1u);
  // The history keeps the same controller, so its end reason and played time can still be read
  // after the sound is over.
  EXPECT_EQ(Audio::History()[0], c);
  c->Stop();
  EXPECT_EQ(stops, 1) << "a stopped sound reports its stop once";
}

TEST_F(AudioTest, LoopsPlayUntilStoppedAndPitchSpeedsClipsUp) {
  auto theme = Audio::Play("Game", "theme");
  SoundSettings fast;
  fast.pitch = 2;
  auto quick = Audio::Play(AudioClip::Create("beep", 1.0f), fast);
  int stops = 0;
  theme->set_onStop([&] { ++stops; });
  Step(0.25);
  EXPECT_TRUE(quick->isPlaying());
  Step(0.25);
  EXPECT_FALSE(quick->isPlaying()) << "pitch 2 plays a 1 s clip in 0.5 s";
  // playedSeconds counts the time that passed, not the length of clip covered, so it is 0.5 and
  // not 1.
  EXPECT_DOUBLE_EQ(quick->playedSeconds(), 0.5);
  // Together with the two steps above this makes 5.5 s. The loop has gone round twice, which
  // leaves 5.5 - 4 = 1.5 s.
  Advance(5, 0.25);
  EXPECT_TRUE(theme->isPlaying());
  EXPECT_DOUBLE_EQ(theme->time(), 1.5) << "5.5 s into a 2 s loop";
  theme->Stop();
  // A loop has no end of its own, so the reason is Stopped, where a finished clip gives Ended.
  EXPECT_EQ(theme->endReason(), SoundEnd::Stopped);
  EXPECT_EQ(stops, 1);
}

TEST_F(AudioTest, MissingSoundsPlayNothing) {
  auto db = std::make_shared<SoundDatabase>("Broken");
  // An entry without a clip can be added; the gap is reported when the sound is played.
  db->AddSound("UI", SoundEntry{"silent", nullptr, {}});
  SoundDatabases::Add(db);
  struct Case {
    std::string database, sound, error;
  } cases[] = {
      {"Nope", "click", "no sound database named Nope"},
      {"Game", "nope", "no sound nope in database Game"},
      {"Broken", "silent", "has no clip"},
  };
  for (const auto& c : cases) {
    log_.Clear();
    EXPECT_EQ(Audio::Play(c.database, c.sound), nullptr) << c.database << "/" << c.sound;
    EXPECT_TRUE(log_.Contains(c.error)) << c.error;
  }
  EXPECT_EQ(Audio::Play(nullptr, SoundSettings{}), nullptr);
  // A play that fails leaves no controller behind, so the history stays empty too.
  EXPECT_TRUE(Audio::History().empty());
}

TEST_F(AudioTest, ReferencesPlayByTheirSource) {
  // Volume and loop differ from the database entry on purpose, so each result shows which settings
  // were used.
  SoundSettings clipSettings;
  clipSettings.volume = 0.3f;
  clipSettings.loop = true;
  clipSettings.group = AudioMixers::FindGroup("Music");  // ignored: the reference names the group

  SoundReference byName;
  byName.source = SoundReference::Source::Database;
  byName.database = "Game";
  byName.sound = "click";
  auto a = Audio::Play(byName, clipSettings);
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->audioSource().volume, 0.5f) << "a database sound keeps its own settings";

  SoundReference byClip;
  byClip.source = SoundReference::Source::Clip;
  byClip.clip = AudioClip::Create("hit", 0.2f);
  byClip.group = AudioMixers::FindGroup("IngameSFX");
  auto b = Audio::Play(byClip, clipSettings);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->audioSource().volume, 0.3f);
  EXPECT_TRUE(b->audioSource().loop);
  // The group comes from the reference although the settings name "Music", while volume and loop
  // come from the settings.
  EXPECT_EQ(b->audioSource().outputAudioMixerGroup, byClip.group);

  // An external source, and a value outside the enumeration, play nothing and log no error, unlike
  // a missing database sound.
  SoundReference outside;
  outside.source = SoundReference::Source::External;
  EXPECT_EQ(Audio::Play(outside, clipSettings), nullptr);
  SoundReference odd;
  odd.source = static_cast<SoundReference::Source>(9);
  EXPECT_EQ(Audio::Play(odd, clipSettings), nullptr);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AudioTest, StopCallbacksMayStartAndStopSounds) {
  auto first = Audio::Play("Game", "click");
  // Captured by reference in the callback below, so it has to outlive the steps that fire it.
  std::shared_ptr<SoundController> next;
  auto theme = Audio::Play("Game", "theme");
  // Runs while the audio update is ending a sound. It adds one sound and stops another, so the
  // update must cope with the list of playing sounds changing under it.
  first->set_onStop([&] {
    next = Audio::Play("Game", "click");
    theme->Stop();
  });
  // Four steps end the 1 s click on the last one. Its successor starts at that moment and is
  // therefore still playing, while the theme was stopped by the callback: one sound is left.
  Advance(1, 0.25);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isPlaying());
  EXPECT_FALSE(theme->isPlaying());
  EXPECT_EQ(Audio::Playing().size(), 1u);
  Audio::StopAll();
  EXPECT_TRUE(Audio::Playing().empty());
}

TEST_F(AudioTest, AResetDropsPlayingSoundsWithoutCallingAnyone) {
  bool called = false;
  // The looping theme cannot end by itself, so only the reset can remove it, and it must do so
  // without the stop callback.
  auto c = Audio::Play("Game", "theme");
  c->set_onStop([&] { called = true; });
  Application::Reset();
  EXPECT_TRUE(Audio::Playing().empty());
  EXPECT_TRUE(Audio::History().empty());
  EXPECT_EQ(SoundDatabases::Find("Game"), nullptr);
  EXPECT_FALSE(called);
  // Sounds play again after the reset.
  auto again = Audio::Play(AudioClip::Create("x", 0.5f), {});
  // Two steps cover the 0.5 s clip, which shows that the audio update still runs after a reset.
  Step(0.25);
  Step(0.25);
  EXPECT_FALSE(again->isPlaying());
}

TEST_F(AudioTest, AGroupGainMultipliesTheRootGroup) {
  auto mixer = AudioMixer::Create("Test");
  // Decibels become a factor of 10^(dB/20), so -6.0206 dB is about 0.5 and 0 dB is 1.
  mixer->ExposeParameter("master", -6.0206f);
  mixer->ExposeParameter("music", 0);
  // The first group of a new mixer is its root, whose gain applies to the groups added later.
  mixer->groups().front()->set_volumeParameter("master");
  auto music = mixer->AddGroup("Music");
  music->set_volumeParameter("music");
  EXPECT_NEAR(music->gain(), 0.5f, 1e-3);
  mixer->SetFloat("music", -6.0206f);
  // Both groups now stand at 0.5, and 0.5 * 0.5 = 0.25. The root's own gain stays at 0.5, since a
  // child does not affect it.
  EXPECT_NEAR(music->gain(), 0.25f, 1e-3);
  EXPECT_NEAR(mixer->groups().front()->gain(), 0.5f, 1e-3);
  AudioSource source;
  // The volume is cut to 1 before the gain applies, so the output is 1 * 0.25 and not 2 * 0.25 =
  // 0.5.
  source.volume = 2;
  source.outputAudioMixerGroup = music;
  EXPECT_NEAR(Audio::OutputVolume(source), 0.25f, 1e-3) << "source volumes stop at 1";
  // The test still holds the group, but the group does not keep its mixer alive. Without one it
  // falls back to a gain of exactly 1.
  mixer.reset();
  EXPECT_EQ(music->gain(), 1) << "a group whose mixer is gone";
}

}  // namespace
