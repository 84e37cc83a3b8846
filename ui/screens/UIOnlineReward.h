#pragma once
// The online-time reward screens: the main-screen button that shows the next slot's reward, its
// countdown and whether it is ready, and claims it on tap; the list of the day's slots with the time
// until they refresh; and one slot's view in that list.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "core/util/ObserverProvider.h"
#include "core/util/UICountDownTime.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "player/UserOnlineReward.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace zelko {

class UIReward;
class UIOnlineReward;

namespace online_reward_detail {
// A slot view's click event: one handler that does nothing from the start, and a copy of the view (a
// row copied from the first) starts without the handlers of the view it was copied from.
struct ClickEvent : platform::Event<UIOnlineReward*> {
  ClickEvent() {
    Add([](UIOnlineReward*) {});
  }
};
}  // namespace online_reward_detail

class UIOnlineReward
    : public platform::Cloneable<UIOnlineReward, BaseUIData<std::shared_ptr<zelko::OnlineReward>>> {
 public:
  using SlotPtr = std::shared_ptr<zelko::OnlineReward>;
  // The parameter of minuteText's localisation that takes the minutes.
  static constexpr const char* kMinuteParam = "minute";

  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> receivedNode;
  platform::Ref<platform::GameObject> highlightNode;
  platform::Ref<platform::Text> minuteText;
  platform::Ref<UIReward> reward;
  platform::Ref<UICountDownTime> countDownTime;
  // Optional: shown while the button can be pressed on the highlighted (current) slot.
  platform::Ref<platform::GameObject> claimNode;
  SlotPtr OnlineReward;
  platform::NotCopied<online_reward_detail::ClickEvent> OnClick;

  void SetData(SlotPtr slot) override;
  void SetHighlight(bool on);
  void SetRemainingTime(float seconds);
  void SetCanClaim(bool on);
  void HandleEndCountdown();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Authoring aid: the first button below it.
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection clicked, countdownEnded;
  };
  platform::NotCopied<Run> run_;
};

class UIOnlineRewardButton : public platform::Component, public IObserver {
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<UICountDownTime> countDownTime;
  platform::Ref<UIReward> reward;               // optional
  platform::Ref<platform::GameObject> highlightNode;  // optional: the slot is ready
  // Optional, shown while the slot is ready: the next tap opens the day's list (the day's first
  // ready tap), or the next tap claims.
  platform::Ref<platform::GameObject> openNode;
  platform::Ref<platform::GameObject> claimNode;
  int32_t MaxSeconds = 0;
  std::shared_ptr<zelko::OnlineReward> nextOnlineReward;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  // What a tap that claims nothing does; nothing here, the screen that hosts the button adds to it.
  virtual void HandleOnClick() {}
  void OnClick();
  // Seconds of online time the next slot still needs, counted up to now; 0 when ready.
  float Remaining() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Authoring aid: the button on this object, the first countdown and reward view below it.
  void Reset();

 private:
  void ShowReady(bool ready);

  platform::Connection clicked_, subscription_;
};

class UIOnlineRewardController : public platform::Component, public IObserver {
 public:
  platform::Ref<UICountDownTime> refreshTime;  // optional
  UIListContainer<std::shared_ptr<OnlineReward>, UIOnlineReward> onlineRewardContainer;
  // Starts with one handler that does nothing; the screen that hosts the list adds what a tap does.
  platform::Event<UIOnlineReward*> OnOnlineRewardClicked;

  UIOnlineRewardController();

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void HandleOnlineRewardClicked(UIOnlineReward* view);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The controller's handler on each slot view's OnClick, once per view.
  std::vector<std::pair<platform::Ref<UIOnlineReward>, platform::Connection>> clicks_;
  platform::Connection subscription_;
};

}  // namespace zelko
