// The game's cues: which sound each moment plays on which player, the round announcements, the
// stored volumes, and the clips the game ships for every cue it can ask for.
#include "game/AudioFx.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content/GameScene.h"
#include "game/GameUIManager.h"
#include "game/CaseManager.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

// Fires the game's sound cues one by one and checks what is then left sounding on the effect
// player and the music player. SetUp registers the game's sounds before Make builds the component
// and its two players, so the cues have clips to find. A test then calls a cue on fx_ and reads
// the outcome back through Effect and Music, which look at the player's current controller. The
// inherited log_ shows what was reported on the way. The last test leaves the players aside and
// looks up clips in the sound database.
class AudioFxTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::LoadGameSounds();
    Make();
  }
  // Wires the two players by hand, since no scene is loaded here to do it. The restart test calls
  // it a second time after a reset, and fx_ then points to the new component, so a pointer taken
  // from the old one must not be used any more.
  void Make() {
    auto* object = platform::GameObject::Create("AudioFX");
    fx_ = object->AddComponent<AudioFx>();
    auto* music = platform::GameObject::Create("MusicPlayer", object)->AddComponent<zelko::SoundPlayer>();
    music->loop = true;
    auto* sound = platform::GameObject::Create("SoundPlayer", object)->AddComponent<zelko::SoundPlayer>();
    fx_->musicPlayer = platform::Ref<zelko::SoundPlayer>(music);
    fx_->soundPlayer = platform::Ref<zelko::SoundPlayer>(sound);
  }
  // The sound playing on a player, or "" when none.
  static std::string Playing(zelko::SoundPlayer* player) {
    // The controller may be null, as on a player that has not played yet, so it is tested before
    // it is asked. A null controller and a stopped one both give "".
    return player->soundController && player->soundController->isPlaying() ? player->soundController->sound() : "";
  }
  std::string Effect() { return Playing(fx_->soundPlayer.get()); }
  std::string Music() { return Playing(fx_->musicPlayer.get()); }

  AudioFx* fx_ = nullptr;
};

TEST_F(AudioFxTest, EachCuePlaysItsSoundOnItsPlayer) {
  struct Cue {
    const char* what;
    std::function<void(AudioFx&)> play;
    const char* effect;  // nullptr: the effect player is left as it was
    const char* music;
  };
  // PlaySelectCase takes a position counted from 0 while the sounds count from 1, so 0 gives
  // MC_Number1 and 23 gives MC_Number24. PlayCallMoney puts the amount itself into the name.
  const Cue cues[] = {
      {"EnterFollowCaseScene", [](AudioFx& a) { a.EnterFollowCaseScene(); }, "Congratulation", "Ingame"},
      {"PlaySelectCase(0)", [](AudioFx& a) { a.PlaySelectCase(0); }, "MC_Number1", nullptr},
      {"PlaySelectCase(23)", [](AudioFx& a) { a.PlaySelectCase(23); }, "MC_Number24", nullptr},
      {"PlayOpenCase", [](AudioFx& a) { a.PlayOpenCase(); }, "OpenCase", nullptr},
      {"PlayCallMoney(1)", [](AudioFx& a) { a.PlayCallMoney(1); }, "MC_OpenCase1", nullptr},
      {"PlayCallMoney(500000)", [](AudioFx& a) { a.PlayCallMoney(500000); }, "MC_OpenCase500000", nullptr},
      {"PlayBankOffer", [](AudioFx& a) { a.PlayBankOffer(); }, "BankerPhoneRing", nullptr},
      {"PlayQuestionCall", [](AudioFx& a) { a.PlayQuestionCall(); }, "VeriVaVuZudi", "HardThinking"},
      {"PlayDealFx", [](AudioFx& a) { a.PlayDealFx(); }, "Deal", nullptr},
      {"PlayNoDealFx", [](AudioFx& a) { a.PlayNoDealFx(); }, "NotDeal", nullptr},
      {"PlayOpenPersonalCase", [](AudioFx& a) { a.PlayOpenPersonalCase(); }, "FinalCase", nullptr},
      {"OpenGoodCase", [](AudioFx& a) { a.OpenGoodCase(); }, "SelectGoodCase", nullptr},
      {"OpenBadCase", [](AudioFx& a) { a.OpenBadCase(); }, "SelectBadCase", nullptr},
      {"PlayMenuBG", [](AudioFx& a) { a.PlayMenuBG(); }, nullptr, "GameStart"},
      {"PickACase", [](AudioFx& a) { a.PickACase(); }, "PickOneCase", nullptr},
      {"PickACase1Million", [](AudioFx& a) { a.PickACase1Million(); }, "PickOneCaseOneMil", nullptr},
  };
  for (const auto& cue : cues) {
    // Each row starts from the same state, GameStart on the music player and Deal on the effect
    // player. A nullptr in the row therefore means that this known sound must still be there after
    // the cue.
    fx_->PlayMenuBG();
    fx_->PlayDealFx();
    cue.play(*fx_);
    EXPECT_EQ(Effect(), cue.effect ? cue.effect : "Deal") << cue.what;
    EXPECT_EQ(Music(), cue.music ? cue.music : "GameStart") << cue.what;
  }
  // The congratulation stops the music and starts nothing there.
  fx_->PlayMenuBG();
  // Checked outside the table because a nullptr for the music means GameStart plays on, whereas
  // here the music player must be silent.
  fx_->PlayCongratulationFx();
  EXPECT_EQ(Effect(), "Congratulation");
  EXPECT_EQ(Music(), "");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AudioFxTest, AnEffectCutsOffTheEffectStillSounding) {
  fx_->PlayBankOffer();
  // Keeps hold of the first sound's controller, so that its end can still be examined after the
  // player has moved on to the next effect.
  auto ringing = fx_->soundPlayer->soundController;
  ASSERT_TRUE(ringing && ringing->isPlaying());
  fx_->PlayOpenCase();
  EXPECT_FALSE(ringing->isPlaying());
  // The reason tells a sound that was cut off from one that simply ran to its end; isPlaying is
  // false for both.
  EXPECT_EQ(ringing->endReason(), platform::SoundEnd::Stopped);
  EXPECT_EQ(Effect(), "OpenCase");
}

TEST_F(AudioFxTest, RoundAnnouncementsCountUpToTheCasesOfAGameAndThenStaySilent) {
  for (int i = 1; i <= 14; ++i) {
    fx_->PlayOpenCaseRound();
    EXPECT_EQ(Effect(), "MC_Round" + std::to_string(i));
  }
  // Deal serves as a marker. If the fifteenth call played something, Effect would no longer return
  // it.
  fx_->PlayDealFx();
  fx_->PlayOpenCaseRound();  // the fifteenth
  EXPECT_EQ(Effect(), "Deal");
  // The counter stops at 14 as well, so a silent call does not push it further.
  EXPECT_EQ(fx_->countRoundSound, 14);

  // Both series of announcements advance the same counter, so without the reset the 24-case series
  // would not begin at MC_24Round1.
  fx_->ResetRound();
  EXPECT_EQ(fx_->countRoundSound, 0);
  for (int i = 1; i <= 22; ++i) {
    fx_->PlayOpen24CaseRound();
    EXPECT_EQ(Effect(), "MC_24Round" + std::to_string(i));
  }
  fx_->PlayDealFx();
  fx_->PlayOpen24CaseRound();
  EXPECT_EQ(Effect(), "Deal");
  EXPECT_EQ(fx_->countRoundSound, 22);
}

TEST_F(AudioFxTest, CuesPlayAtTheStoredVolumesAndAChangedVolumeSurvivesARestart) {
  EXPECT_FLOAT_EQ(fx_->MusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(fx_->SoundVolume(), 0.5f);
  fx_->PlayQuestionCall();
  EXPECT_FLOAT_EQ(fx_->musicPlayer->soundController->audioSource().volume, 0.5f);
  EXPECT_FLOAT_EQ(fx_->soundPlayer->soundController->audioSource().volume, 0.5f);

  fx_->SetMusicVolume(0);
  fx_->SetSoundVolume(0.8f);
  // The music playing now follows at once.
  EXPECT_FLOAT_EQ(fx_->musicPlayer->soundController->audioSource().volume, 0.0f);
  // The fallback of -1 differs from the stored 0, so reading 0 proves that the key was written and
  // that silence is kept as a real setting.
  EXPECT_FLOAT_EQ(platform::PlayerPrefs::GetFloat("MusicVolume", -1), 0.0f);

  // The reset stands for closing the app. The sounds are registered again and a new component is
  // built, so 0 and 0.8 can come only from the stored preferences, not from the old object.
  platform::Application::Reset();
  content::LoadGameSounds();
  Make();
  EXPECT_FLOAT_EQ(fx_->MusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(fx_->audioSourceMusic.volume, 0.0f);
  EXPECT_FLOAT_EQ(fx_->SoundVolume(), 0.8f);
  fx_->PlayMenuBG();
  fx_->PlayOpenCase();
  EXPECT_FLOAT_EQ(fx_->musicPlayer->soundController->audioSource().volume, 0.0f);
  EXPECT_FLOAT_EQ(fx_->soundPlayer->soundController->audioSource().volume, 0.8f);
}

TEST_F(AudioFxTest, ACueWithoutAClipIsReportedOnceAndNeverAsAnError) {
  // No database has this name, so the cues below find no clip. Three calls of one cue must leave
  // one report, and a different cue gets a report of its own.
  fx_->soundDatabase = "NoSuchSounds";
  for (int i = 0; i < 3; ++i) fx_->PlayOpenCase();
  fx_->PlayMenuBG();
  EXPECT_TRUE(log_.errors().empty());
  int reports = 0;
  for (const auto& line : log_.lines())
    if (line.text.find("no clip for the cue OpenCase") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(log_.Contains("no clip for the cue GameStart"));
  EXPECT_EQ(Effect(), "");
}

TEST_F(AudioFxTest, TheGameShipsAClipForEveryCueItCanAskFor) {
  auto database = platform::SoundDatabases::Find(AudioFx::kDefaultDatabase);
  ASSERT_NE(database, nullptr);
  // A set, because the money tables share amounts: "1" is in all six of them but needs one clip,
  // MC_OpenCase1.
  std::set<std::string> cues = {"Ingame",       "Congratulation", "OpenCase",       "BankerPhoneRing",
                                "HardThinking", "VeriVaVuZudi",   "Deal",           "NotDeal",
                                "FinalCase",    "SelectGoodCase", "SelectBadCase",  "GameStart",
                                "PickOneCase",  "PickOneCaseOneMil"};
  for (int n = 1; n <= 24; ++n) cues.insert("MC_Number" + std::to_string(n));
  for (int n = 1; n <= 14; ++n) cues.insert("MC_Round" + std::to_string(n));
  for (int n = 1; n <= 22; ++n) cues.insert("MC_24Round" + std::to_string(n));
  auto* object = platform::GameObject::Create("Board");
  // The component alone is enough to read the money tables. MoneyValue turns a text such as
  // "1,000" into 1000, which gives the cue MC_OpenCase1000.
  auto* board = object->AddComponent<CaseManager>();
  for (const auto* table : {&board->moneyValueSmall, &board->moneyValueBig, &board->moneyValueSuperBig,
                            &board->money24ValueSmall, &board->money24ValueBig, &board->money24ValueSuperBig})
    for (const auto& text : *table) cues.insert("MC_OpenCase" + std::to_string(GameUIManager::MoneyValue(text)));
  for (const auto& cue : cues) {
    const platform::SoundEntry* entry = database->Find(cue);
    // An assertion rather than an expectation, because the lines below read through the pointer
    // and would crash on a missing entry.
    ASSERT_NE(entry, nullptr) << cue;
    ASSERT_NE(entry->clip, nullptr) << cue;
    EXPECT_GT(entry->clip->length(), 0.05f) << cue;
    EXPECT_EQ(entry->clip->frequency(), 16000) << cue;
    EXPECT_EQ(entry->clip->channels(), 1) << cue;
  }
  // The music loops; the announcements do not.
  EXPECT_TRUE(database->Find("GameStart")->settings.loop);
  EXPECT_FALSE(database->Find("MC_Number7")->settings.loop);
}

}  // namespace
