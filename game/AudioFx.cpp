/*
 * Turns moments of the show into cue names and plays them through one shared routine, on the music
 * or the effects player. Volumes are read from the preferences on waking, kept in the two audio
 * sources, and copied to the sound controller each time a cue starts. The round announcements
 * count themselves in one shared counter, which has to be reset between games for them to start
 * over.
 */
#include "game/AudioFx.h"

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

void AudioFx::Awake() {
  musicVolume = platform::PlayerPrefs::GetFloat(kMusicVolume, 0.5f);
  soundVolume = platform::PlayerPrefs::GetFloat(kSoundVolume, 0.5f);
  audioSourceMusic.volume = musicVolume;
  audioSourceSound.volume = soundVolume;
}

void AudioFx::Stop(zelko::SoundPlayer* player) {
  if (player) player->Stop();
}

void AudioFx::Play(zelko::SoundPlayer* player, const platform::AudioSource& source, const std::string& name) {
  if (!player) return;
  // Stopped before the lookup, so a cue without a clip still silences its player.
  Stop(player);
  auto database = platform::SoundDatabases::Find(soundDatabase);
  const platform::SoundEntry* entry = database ? database->Find(name) : nullptr;
  if (!entry || !entry->clip) {
    // The insertion succeeds only the first time a name is missing, which keeps a repeated cue
    // from filling the log.
    if (reportedMissing_.insert(name).second)
      platform::Log::Warning("AudioFx: no clip for the cue " + name + " in " + soundDatabase);
    return;
  }
  player->soundData.source = platform::SoundReference::Source::Database;
  player->soundData.database = soundDatabase;
  player->soundData.sound = name;
  player->Play();
  // Set after Play, on the controller the player then holds; a player without one keeps its own
  // volume.
  if (player->soundController) player->soundController->audioSource().volume = source.volume;
}

void AudioFx::PlayMusic(const std::string& name) { Play(musicPlayer.get(), audioSourceMusic, name); }
void AudioFx::PlayEffect(const std::string& name) { Play(soundPlayer.get(), audioSourceSound, name); }

void AudioFx::EnterFollowCaseScene() {
  PlayMusic("Ingame");
  PlayEffect("Congratulation");
}

// Takes a zero-based number: 4 plays "MC_Number5".
void AudioFx::PlaySelectCase(int caseNumber) { PlayEffect("MC_Number" + std::to_string(caseNumber + 1)); }
void AudioFx::PlayOpenCase() { PlayEffect("OpenCase"); }
void AudioFx::PlayCallMoney(int money) { PlayEffect("MC_OpenCase" + std::to_string(money)); }
void AudioFx::PlayBankOffer() { PlayEffect("BankerPhoneRing"); }

void AudioFx::PlayQuestionCall() {
  PlayEffect("VeriVaVuZudi");
  PlayMusic("HardThinking");
}

void AudioFx::PlayDealFx() { PlayEffect("Deal"); }
void AudioFx::PlayNoDealFx() { PlayEffect("NotDeal"); }

void AudioFx::PlayCongratulationFx() {
  Stop(musicPlayer.get());
  PlayEffect("Congratulation");
}

void AudioFx::PlayOpenCaseRound() {
  // Counts 0 to 13 play "MC_Round1" to "MC_Round14"; after that the call is silent until the
  // counter is reset.
  if (countRoundSound > 13) return;
  PlayEffect("MC_Round" + std::to_string(countRoundSound + 1));
  ++countRoundSound;
}

void AudioFx::PlayOpen24CaseRound() {
  // Same counter as the shorter game, but with 22 announcements: counts 0 to 21.
  if (countRoundSound > 21) return;
  PlayEffect("MC_24Round" + std::to_string(countRoundSound + 1));
  ++countRoundSound;
}

void AudioFx::PlayOpenPersonalCase() { PlayEffect("FinalCase"); }
void AudioFx::OpenGoodCase() { PlayEffect("SelectGoodCase"); }
void AudioFx::OpenBadCase() { PlayEffect("SelectBadCase"); }
void AudioFx::PlayMenuBG() { PlayMusic("GameStart"); }
void AudioFx::PickACase() { PlayEffect("PickOneCase"); }
void AudioFx::PickACase1Million() { PlayEffect("PickOneCaseOneMil"); }

void AudioFx::SetMusicVolume(float value) {
  musicVolume = value;
  ApplyVolume(musicPlayer.get(), audioSourceMusic, kMusicVolume, value);
}

void AudioFx::SetSoundVolume(float value) {
  soundVolume = value;
  ApplyVolume(soundPlayer.get(), audioSourceSound, kSoundVolume, value);
}

// The source keeps the level for later cues, and the preference is saved on every call, so a
// dragged slider saves at each step.
void AudioFx::ApplyVolume(zelko::SoundPlayer* player, platform::AudioSource& source, const char* key, float value) {
  source.volume = value;
  // What plays now follows at once.
  if (player && player->soundController) player->soundController->audioSource().volume = value;
  platform::PlayerPrefs::SetFloat(key, value);
  platform::PlayerPrefs::Save();
}
