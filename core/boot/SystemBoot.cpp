#include "core/boot/SystemBoot.h"

#include "core/config/FirebaseManager.h"
#include "core/config/RemoteConfig.h"
#include "monetization/ads/Ads.h"
#include "online/ConsentInfoUpdator.h"
#include "online/FBManager.h"
#include "online/PushNotification.h"
#include "platform/Culture.h"
#include "platform/Localization.h"
#include "tracking/TrackingManager.h"

namespace zelko {

void SystemBoot::OnStep() {
  // The translations ship with the app: their tables are read once.
  platform::Localization::Initialize();
  // A Thai device runs in "en-US", so dates use the Gregorian calendar.
  if (platform::Culture::CurrentName() == "th-TH") platform::Culture::SetCurrentName("en-US");
  platform::Culture::SetDecimalSeparators(".", ".");

  FirebaseManager::Init();
  tracking::TrackingManager::Init();
  if (auto* facebook = FBManager::Ins()) facebook->Init();
  if (!CustomRequestConsentInfo()) {
    consent_ = ConsentInfoUpdator::OnUpdateCompleted().Connect([this](bool result) { OnUpdateConsentCompleted(result); });
    if (auto* consent = ConsentInfoUpdator::Ins()) consent->UpdateConsentInfo();
  }
  PushNotification::Init();
  RemoteConfig::Init();
}

void SystemBoot::OnUpdateConsentCompleted(bool result) {
  consent_.Disconnect();
  ads::Ads::GDPRConsent = result;
  ads::Ads::Init();
  Complete();
}

}  // namespace zelko
