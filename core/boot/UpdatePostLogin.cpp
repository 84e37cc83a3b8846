#include "core/boot/UpdatePostLogin.h"

#include "core/audio/SoundMixer.h"
#include "monetization/iap/IAPManager.h"
#include "online/GameSocial.h"
#include "online/GameUpdator.h"
#include "player/UserData.h"

namespace zelko {

void UpdatePostLogin::OnStep() {
  if (!UserData::MusicOn()) SoundMixer::ToMute(SoundMixer::MusicParam(), 0);
  if (!UserData::SfxOn()) SoundMixer::ToMute(SoundMixer::SfxParam(), 0);
  if (auto* iap = IAPManager::Ins()) iap->Init();
  // The popups are registered by name with the UI flow as their screens are built; there is no
  // catalogue to load first.
  GameSocial::CheckRewardByInviteLink().Forget();
  if (auto* updator = GameUpdator::Ins()) updator->CheckForUpdate();
  Complete();
}

}  // namespace zelko
