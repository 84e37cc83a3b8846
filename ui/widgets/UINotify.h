#pragma once
// The red-dot badge: shows its own object exactly while something of its kind waits to be claimed (an
// achievement of a group, a quest or a point reward of a quest group, a battle-pass level, a free
// package of a purchase group, a free shop item, one quest). It subscribes once, when it first
// starts, and stays subscribed while hidden, since hiding is how it says that nothing waits; the
// subscription is a connection that ends with the badge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

enum class NotifyType : int32_t { Achievement = 0, QuestGroup = 1, BattlePass = 2, IAP = 3, Shop = 4, Quest = 5 };

class UINotify : public platform::Cloneable<UINotify> {
 public:
  NotifyType notify = NotifyType::Achievement;
  // Only the id of the chosen kind is read.
  AchievementGroupId achievementGroupId{-1};
  QuestGroupId questGroupId{-1};
  ShopId shopId{-1};
  IAPGroupId iapGroupId{-1};
  QuestId questId{-1, -1};

  // The observer of one kind: decides whether the badge shows.
  class KindObserver : public IObserver {
   public:
    explicit KindObserver(UINotify* notify_) : notify(notify_) {}
    UINotify* notify;
    void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;

   protected:
    virtual bool Waiting() const = 0;
  };
  class AchievementGroupObserver;
  class QuestGroupObserver;
  class BattlePassObserver;
  class IAPGroupObserver;
  class ShopObserver;
  class QuestObserver;

  void Start() override;
  // The subscription ends here, not whenever the component's memory goes.
  void OnDestroy() override;
  // Shows or hides the badge's own object.
  void Show(bool waiting);

 private:
  struct Run {
    std::unique_ptr<KindObserver> observer;
    platform::Connection subscription;
    bool reportedFailure = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
