#pragma once
// The spin wheel: a daily free spin, a paid spin and a multi-spin of several spins for one discounted
// price, each landing on a slot drawn by weight after ten turns (and a little) of the wheel, then the
// slot's reward and one point per spin. The player state takes the payment and records each slot's
// reward as owed the moment a spin starts; the wheel pays it when it comes to rest, and pays whatever
// is still owed when it goes away mid-spin, so a spin is paid for and rewarded exactly once however the
// rotation ends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/util/ObserverProvider.h"
#include "definitions/GatchaAsset.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneEvent.h"
#include "platform/Tween.h"
#include "platform/TweenEase.h"
#include "player/UserGatcha.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace zelko {

class SoundPlayer;
class UICountDownTime;
class UIPrice;
class UIRewardDetail;
class UISpin;
class UISpinItem;
class UISpinPointProgress;

// Raised with the slot won.
using SpinEvent = platform::SceneEvent<UISpinItem*>;

class UISpinItem : public platform::Cloneable<UISpinItem, BaseUIData<std::shared_ptr<SpinItemConfig>>> {
 public:
  platform::Ref<UISpin> spinController;
  platform::Ref<UIRewardDetail> reward;

  const std::shared_ptr<SpinItemConfig>& Config() const { return config_; }
  void SetData(std::shared_ptr<SpinItemConfig> config) override;

  // Authoring aid: the wheel above it, and the object's name.
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::shared_ptr<SpinItemConfig> config_;
};

class UISpin : public platform::Component, public IObserver {
 public:
  platform::Ref<platform::GameObject> cursor;  // not read
  platform::Ref<platform::GameObject> rotator;
  platform::Ref<UISpinPointProgress> progress;   // optional
  platform::Ref<UICountDownTime> countDownTime;  // optional
  platform::Ref<UIPrice> price;                  // required
  platform::Ref<platform::Button> spinButton;
  float delayPerSpin = 3;
  platform::Ref<platform::Text> multiSpinText;  // optional
  platform::Ref<UIPrice> multiSpinPrice;
  platform::Ref<platform::Button> multiSpinButton;
  float round = 10;  // full turns per spin
  float rotateDuration = 5;
  platform::Ease rotationEase = platform::Ease::InOutQuint;
  float anglePadding = 15;  // degrees either side of the slot's centre
  platform::Ref<SoundPlayer> spinSfx;    // optional
  platform::Ref<SoundPlayer> bigWinSfx;  // optional
  platform::SceneEvent<> onSpinStart;
  SpinEvent onSpinStop;
  platform::SceneEvent<> onMultiSpinStart;
  platform::SceneEvent<> onMultiSpinStop;

  std::vector<platform::Ref<UISpinItem>> spinItems;
  platform::Ref<UISpinItem> selectedItem;
  std::shared_ptr<zelko::Spin> spin;
  std::shared_ptr<SpinDetail> spinDetail;
  platform::Tween dt;
  bool spining = false;
  bool initialized = false;
  int32_t multiSpinCount = 0;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void Spin();
  void MultiSpin();
  void UpdateUI();
  // The local angle the rotator turns to, backwards from where it stands, so that `slot` comes to rest
  // `offset` degrees away from 0: `round` full turns and the rest of the way (less than one turn).
  float TargetAngle(const UISpinItem& slot, float offset) const;

  void Start() override;
  void OnEnable() override;
  // A rotation cut short (the wheel hidden or gone) pays what its spins are owed and stands still.
  void OnDisable() override;
  void OnDestroy() override;
  // Authoring aid: the rotator is the wheel itself, and the object's name.
  void Reset();

 protected:
  void UpdateSpinDetail();
  void DoSpin(std::function<void(UISpinItem*)> onCompleted);
  void HandleSpinDone(UISpinItem* slot);
  void HandleMultiSpinDone(UISpinItem* slot);

 private:
  // The slot view showing `config`; none when no view shows it.
  UISpinItem* ViewOf(const std::shared_ptr<SpinItemConfig>& config);
  void ShowButtons(bool shown);
  // Pays every landing still owed and stops the rotation where it is; `redraw` shows the buttons again.
  void Finish(bool redraw);

  platform::Connection spinClick_;
  platform::Connection multiSpinClick_;
  bool subscribed_ = false;
  platform::DelayedCalls delays_;
  // Spins started and not landed yet, in landing order.
  std::vector<zelko::Spin::Landing> landings_;
};

}  // namespace zelko
