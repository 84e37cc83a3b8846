#include "core/boot/SystemBoot.h"

#include "core/config/FirebaseManager.h"
#include "core/config/RemoteConfig.h"
#include "monetization/ads/Ads.h"
#include "online/ConsentInfoUpdator.h"
#include "online/FBManager.h"
#include "online/PushNotification.h"
#include "platform/Culture.h"
#include "platform/Localization.h"
#include "platform/Log.h"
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
    if (auto* consent = ConsentInfoUpdator::Ins()) {
      // A Java failure must not stop the rest of the start-up; the query's time-out still answers.
      try {
        consent->UpdateConsentInfo();
      } catch (const std::exception& e) {
        platform::Log::Error(std::string("SystemBoot: the consent query failed: ") + e.what());
      }
    }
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
