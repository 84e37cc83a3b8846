#include "core/boot/SyncRemoteData.h"

#include <memory>

#include "core/config/FirebaseManager.h"
#include "core/config/GlobalConfig.h"
#include "online/Firestore.h"
#include "online/RemoteDataManager.h"
#include "platform/Log.h"
#include "player/FirestoreUserData.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserTutorial.h"

namespace zelko {

namespace {

platform::Task<void> ReadOrCreateDocument() {
  (void)co_await remotedata::RemoteDataManager::GetOrCreate<FirestoreUserData>(FirestoreUserData::kCollection,
                                                                              UserData::UserId());
}

}  // namespace

void SyncRemoteData::Awake() { delayedCalls_.Bind(this); }

void SyncRemoteData::OnStep() {
  const auto* config = GlobalConfig::Ins();
  if (!config || !config->StoreRemoteData()) {
    Complete();
    return;
  }
  if (!FirebaseManager::Initialized()) {
    platform::Log::Warning("Sync Remote Data: Firebase did not start; the player data stays on the device");
    Complete();
    return;
  }
  remotedata::RemoteDataManager::SetFactory<FirestoreUserData>(std::make_shared<remotedata::Firestore>());
  // The cloud-mirrored player-data parts, in this order: UserCurrency, UserData, UserProgress,
  // UserInventory, UserQuest, UserShop, UserOnlineReward, UserArena, UserStore, UserTutorial.
  if (auto* currency = UserCurrency::Ins()) currency->CreateRemoteUpdater();
  if (auto* profile = UserData::Ins()) profile->CreateRemoteUpdater();
  if (auto* tutorial = UserTutorial::Ins()) tutorial->CreateRemoteUpdater();
  delayedCalls_.DelayRealtime(0.2f, [this] {
    StartCoroutine([this] { return CompleteWhenDone(ReadOrCreateDocument, "reading the cloud document"); });
  });
}

}  // namespace zelko
