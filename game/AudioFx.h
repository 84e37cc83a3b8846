#pragma once
// The case game's sounds: every moment of the show has a named cue of the game's sound database,
// played on one of two players (music, effects) at the volumes stored in the player preferences.
// A cue always stops its player first, so an effect cuts off the one still sounding. A cue the
// database has no clip for is logged once and plays nothing.
#include <memory>
#include <set>
#include <string>

#include "core/audio/SoundPlayer.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"

class AudioFx : public platform::Component {
 public:
  static constexpr const char* kMusicVolume = "MusicVolume";
  static constexpr const char* kSoundVolume = "SoundVolume";
  static constexpr const char* kDefaultDatabase = "GameSounds";

  // The volumes the two players play at.
  platform::AudioSource audioSourceMusic;
  platform::AudioSource audioSourceSound;
  platform::Ref<zelko::SoundPlayer> musicPlayer;
  platform::Ref<zelko::SoundPlayer> soundPlayer;
  // Round announcements played since the last reset.
  int countRoundSound = 0;
  // The sound database the cue names are looked up in.
  std::string soundDatabase = kDefaultDatabase;

  float MusicVolume() const { return musicVolume; }
  void set_MusicVolume(float v) { musicVolume = v; }
  float SoundVolume() const { return soundVolume; }
  void set_SoundVolume(float v) { soundVolume = v; }

  void Awake() override;

  void EnterFollowCaseScene();
  void PlaySelectCase(int caseNumber);
  void PlayOpenCase();
  void PlayCallMoney(int money);
  void PlayBankOffer();
  void PlayQuestionCall();
  void PlayDealFx();
  void PlayNoDealFx();
  void PlayCongratulationFx();
  void PlayOpenCaseRound();
  void PlayOpen24CaseRound();
  void PlayOpenPersonalCase();
  void OpenGoodCase();
  void OpenBadCase();
  void PlayMenuBG();
  void PickACase();
  void PickACase1Million();
  void ResetRound() { countRoundSound = 0; }
  void WaitForSelectCase() {}
  void SetMusicVolume(float value);
  void SetSoundVolume(float value);

 private:
  void PlayMusic(const std::string& name);
  void PlayEffect(const std::string& name);
  void Play(zelko::SoundPlayer* player, const platform::AudioSource& source, const std::string& name);
  void Stop(zelko::SoundPlayer* player);
  void ApplyVolume(zelko::SoundPlayer* player, platform::AudioSource& source, const char* key, float value);

  float musicVolume = 0.5f;
  float soundVolume = 0.5f;
  std::set<std::string> reportedMissing_;
};
