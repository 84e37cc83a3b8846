/*
 * Turns changes in the player data into the visibility of one badge. Start picks the observer
 * class for the configured kind and connects it to the data object that class reads, narrowed to
 * the configured id where the kind has one. A notification then runs the shared OnNotify, which
 * asks the subclass's Waiting and hands the answer to Show. The observer points back to the badge,
 * and the connection is given a raw pointer to the observer, so OnDestroy has to take them down in
 * order.
 */
#include "ui/widgets/UINotify.h"

#include <exception>

#include "platform/Log.h"
#include "player/Quest.h"
#include "player/UserAchievement.h"
#include "player/UserArena.h"
#include "player/UserQuest.h"
#include "player/UserShop.h"
#include "player/UserStore.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

class UINotify::AchievementGroupObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    auto* data = UserAchievement::Ins();
    return data && data->HaveAchievementReward(notify->achievementGroupId.groupId);
  }
};

class UINotify::QuestGroupObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    auto* data = UserQuest::Ins();
    const int32_t group = notify->questGroupId.groupId;
    return data && (data->HaveReward(group) || data->HavePointReward(group));
  }
};

class UINotify::BattlePassObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    auto* data = UserArena::Ins();
    return data && data->HaveRewardCanClaim();
  }
};

class UINotify::IAPGroupObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    auto* data = UserStore::Ins();
    return data && data->HaveFreePackage(notify->iapGroupId.id);
  }
};

class UINotify::ShopObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    // A missing player record and an unknown shop id both end as a null shop, which counts as
    // nothing waiting.
    auto* data = UserShop::Ins();
    const auto shop = data ? data->Find(notify->shopId.id) : nullptr;
    return shop && shop->HaveFreeItem();
  }
};

class UINotify::QuestObserver : public KindObserver {
 public:
  using KindObserver::KindObserver;
  bool Waiting() const override {
    auto* data = UserQuest::Ins();
    const auto quest = data ? data->Find(notify->questId.id) : nullptr;
    return quest && quest->CanClaim() && !quest->Claimed();
  }
};

// The notification's arguments are ignored: the state is read afresh, so repeated notifications do
// no harm.
void UINotify::KindObserver::OnNotify(IObservable*, const std::vector<std::string>&) {
  bool waiting = false;
  try {
    waiting = Waiting();
  } catch (const std::exception& e) {
    // A group the player does not have: nothing of it can wait.
    if (!notify->run_.reportedFailure)
      platform::Log::Error("UINotify " + notify->gameObject()->name() + ": " + e.what());
    // Stays set for the badge's life, so a failure that recurs on each notification is logged
    // once.
    notify->run_.reportedFailure = true;
  }
  notify->Show(waiting);
}

void UINotify::Show(bool waiting) {
  if (auto* object = gameObject()) object->SetActive(waiting);
}

void UINotify::OnDestroy() {
  // Disconnect first: the connection was made with the observer's raw pointer, which the reset
  // below leaves dangling.
  run_.subscription.Disconnect();
  run_.observer.reset();
}

void UINotify::Start() {
  // The observer doubles as the mark that Start has run; a second run would replace it under a
  // live connection.
  if (run_.observer || IsDestroyed()) return;
  BaseUserData* data = nullptr;
  std::vector<std::string> scopes;
  switch (notify) {
    case NotifyType::Achievement:
      run_.observer = std::make_unique<AchievementGroupObserver>(this);
      data = UserAchievement::Ins();
      scopes = {achievementGroupId.ToString()};
      break;
    case NotifyType::QuestGroup:
      run_.observer = std::make_unique<QuestGroupObserver>(this);
      data = UserQuest::Ins();
      scopes = {questGroupId.ToString()};
      break;
    // The battle pass has no id to narrow by, so its scope list stays empty.
    case NotifyType::BattlePass:
      run_.observer = std::make_unique<BattlePassObserver>(this);
      data = UserArena::Ins();
      break;
    case NotifyType::IAP:
      run_.observer = std::make_unique<IAPGroupObserver>(this);
      data = UserStore::Ins();
      scopes = {iapGroupId.ToString()};
      break;
    case NotifyType::Shop:
      run_.observer = std::make_unique<ShopObserver>(this);
      data = UserShop::Ins();
      scopes = {shopId.ToString()};
      break;
    case NotifyType::Quest:
      run_.observer = std::make_unique<QuestObserver>(this);
      data = UserQuest::Ins();
      scopes = {questId.ToString()};
      break;
    default:
      return;
  }
  // Without player data nothing is connected and the badge keeps its present visibility.
  if (data) run_.subscription = ConnectObserver(*data, run_.observer.get(), scopes);
}

}  // namespace zelko
