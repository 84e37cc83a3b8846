/*
 * Decides whether this run uses cloud storage and, if so, prepares the player data for it. Both
 * local-only exits still complete the step, so the boot goes on without the cloud. Otherwise the
 * factory is set first, then the updaters are made, and only a later routine reads the document
 * and completes the step.
 */
#include "core/boot/SyncRemoteData.h"

#include <memory>

#include "core/config/FirebaseManager.h"
#include "core/config/GlobalConfig.h"
#include "online/Firestore.h"
#include "online/RemoteDataManager.h"
#include "platform/Log.h"
#include "player/FirestoreUserData.h"
#include "player/UserArena.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserInventory.h"
#include "player/UserOnlineReward.h"
#include "player/UserProgress.h"
#include "player/UserQuest.h"
#include "player/UserShop.h"
#include "player/UserStore.h"
#include "player/UserTutorial.h"

namespace zelko {

namespace {

// The result is dropped: the call is made for its effect, and a failure leaves as an exception
// that CompleteWhenDone logs and retries.
platform::Task<void> ReadOrCreateDocument() {
  (void)co_await remotedata::RemoteDataManager::GetOrCreate<FirestoreUserData>(FirestoreUserData::kCollection,
                                                                              UserData::UserId());
}

}  // namespace

void SyncRemoteData::Awake() { delayedCalls_.Bind(this); }

void SyncRemoteData::OnStep() {
  const auto* config = GlobalConfig::Ins();
  // StoreRemoteData() is also false while no profile is selected, so that case stays local too.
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
  // The cloud-mirrored player-data parts, in this order; each tells itself to the manager.
  auto connect = [](auto* part) {
    // A part whose singleton is absent is skipped, and the others are still connected.
    if (part) part->CreateRemoteUpdater();
  };
  connect(UserCurrency::Ins());
  connect(UserData::Ins());
  connect(UserProgress::Ins());
  connect(UserInventory::Ins());
  connect(UserQuest::Ins());
  connect(UserShop::Ins());
  connect(UserOnlineReward::Ins());
  connect(UserArena::Ins());
  connect(UserStore::Ins());
  connect(UserTutorial::Ins());
  // OnStep returns before the read begins; the step stays open until the routine, started 0.2 s of
  // real time later, succeeds.
  delayedCalls_.DelayRealtime(0.2f, [this] {
    StartCoroutine([this] { return CompleteWhenDone(ReadOrCreateDocument, "reading the cloud document"); });
  });
}

}  // namespace zelko
