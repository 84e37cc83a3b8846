#pragma once
// Collect handlers: components on the widgets that show a value (a currency counter, a stat text, a
// badge) that play the collect requests of their kind that are their own on their flying-icon layout.
// While enabled a handler observes the collect queue for its kind and the popup queue; it plays when
// collecting is allowed and no popup is queued (or popups allow it), and raises OnStart, OnProcess
// (count, percent) at every arriving unit and OnEnd at the last.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "ui/widgets/CollectingManager.h"

namespace zelko {

class AnimConfig;
class SoundPlayer;
class UICurrency;
class UIUserStat;

class CollectHandler : public platform::CopyableComponent, public IObserver {
 public:
  CollectType type = CollectType::Currency;
  platform::Ref<AnimConfig> animConfig;
  platform::Ref<SoundPlayer> startSfx;    // optional
  platform::Ref<SoundPlayer> collectSfx;  // optional
  platform::Event<> OnStart;
  platform::Event<> OnEnd;
  platform::Event<int32_t, float> OnProcess;
  // Runs the stat handler's one-frame delay on this component.
  platform::DelayedCalls executer;

  // Collecting is allowed and popups do not hold it back.
  bool CanPlayCollect() const;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void OnQueueUpdated();
  // Takes the pending requests that are this handler's own and plays them.
  virtual void PlayAnim();
  void DoPlay(const std::shared_ptr<CollectRequest>& request);
  template <class R>
  void DoPlay(const std::vector<std::shared_ptr<R>>& requests) {
    BeginPlay();
    for (const auto& request : requests) PlayCollect(request.get());
  }
  void PlayCollect(const CollectRequest* request);
  // A unit arrived: `count` so far, `percent` of the latest collect's units.
  virtual void OnAnimDone(int32_t count, float percent);
  void HandleCollectingEnd();

  // The creation hook: the delayed-call runner, the layout's per-unit callback, and the handler joins
  // the manager's handlers.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Authoring aid: an empty layout takes the first one among the children.
  virtual void Reset();

  std::shared_ptr<platform::Component> CloneComponent() const override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  void BeginPlay();
  void PlaySound(const platform::Ref<SoundPlayer>& sound);

 private:
  void ClaimLayout();
  struct Run {
    platform::Connection queue;
    platform::Connection collecting;
    bool loggedNoLayout = false;
  };
  platform::NotCopied<Run> run_;
};

class CollectCurrencyHandler : public platform::Cloneable<CollectCurrencyHandler, CollectHandler> {
 public:
  platform::Ref<UICurrency> uiCurrency;

  CollectCurrencyHandler() { type = CollectType::Currency; }
  void OnEnable() override;
  void OnDisable() override;
  void PlayAnim() override;
  void OnAnimDone(int32_t count, float percent) override;
  void RemapReferences(const platform::CloneMap& map) override;
};

class CollectItemHandler : public platform::Cloneable<CollectItemHandler, CollectHandler> {
 public:
  ItemDefinitionId itemType{-1};

  CollectItemHandler() { type = CollectType::Item; }
  void PlayAnim() override;
};

class CollectChestKeyHandler : public platform::Cloneable<CollectChestKeyHandler, CollectHandler> {
 public:
  CollectChestKeyHandler() { type = CollectType::ChestKey; }
};

// Watches one player stat: a rise (while the layout is active and none of that stat is pending) shows
// the old value on the stat text and, a frame later, queues the gain, which then counts the text up.
class CollectStatHandler : public platform::Cloneable<CollectStatHandler, CollectHandler> {
 public:
  platform::Ref<UIUserStat> uiUserStat;  // optional
  UserStatId statId{-1};
  int32_t currentValue = 0;
  int32_t lastValue = 0;
  int32_t diff = 0;

  CollectStatHandler() { type = CollectType::Stat; }
  void OnEnable() override;
  void OnDisable() override;
  void PlayAnim() override;
  void OnAnimDone(int32_t count, float percent) override;
  void OnStatChanged();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Watch {
    platform::Connection stat;
    platform::DelayedCall queueing;
  };
  platform::NotCopied<Watch> watch_;
};

}  // namespace zelko
