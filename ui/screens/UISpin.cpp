/*
 * Turns a button press into a charged spin, a rotation and a landing. Spin and MultiSpin get their
 * landings from the player state and queue them in landings_; DoSpin turns the wheel to the front
 * one, and the tween's completion removes it, lands it and calls the handler for a single or a
 * multi-spin. HandleMultiSpinDone starts the next rotation after a delay until multiSpinCount is
 * 0. Finish settles the queue, the tween and the counter when the wheel is disabled, destroyed or
 * switched to another spin.
 */
#include "ui/screens/UISpin.h"

#include <algorithm>
#include <cmath>

#include "core/audio/SoundPlayer.h"
#include "core/util/UICountDownTime.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/screens/UISpinPointProgress.h"
#include "ui/widgets/UIPrice.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

// ---- UISpinItem ----

void UISpinItem::SetData(std::shared_ptr<SpinItemConfig> config) {
  config_ = std::move(config);
  if (auto* list = reward.get()) list->SetData(config_ ? config_->reward : nullptr);
}

void UISpinItem::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!spinController)
    if (auto* wheel = object->GetComponentInParent<UISpin>(true)) spinController = Ref<UISpin>(wheel);
  object->set_name("UISpinItem");
}

void UISpinItem::RemapReferences(const platform::CloneMap& map) {
  spinController = map.Map(spinController);
  reward = map.Map(reward);
}

// ---- UISpin ----

void UISpin::Start() {
  delays_.Bind(this);
  const Ref<UISpin> self(this);
  if (auto* button = spinButton.get())
    spinClick_ = button->onClick.Connect([self] {
      if (UISpin* wheel = self.get()) wheel->Spin();
    });
  if (auto* button = multiSpinButton.get())
    multiSpinClick_ = button->onClick.Connect([self] {
      if (UISpin* wheel = self.get()) wheel->MultiSpin();
    });
  if (auto* gatcha = UserGatcha::Ins(); gatcha && countDownTime)
    countDownTime->StartWithDuration(static_cast<float>(gatcha->LastSeconds()));
  UpdateSpinDetail();
  // Set last, so an OnEnable before Start does nothing; later ones pick up a spin that was
  // replaced while the wheel was hidden.
  initialized = true;
}

void UISpin::OnEnable() {
  if (initialized) UpdateSpinDetail();
}

void UISpin::OnDisable() { Finish(true); }

void UISpin::OnDestroy() {
  Finish(false);
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* gatcha = UserGatcha::Ins()) gatcha->Unsubscribe(static_cast<IObserver*>(this));
}

void UISpin::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!rotator) rotator = Ref<platform::GameObject>(object);
  object->set_name("UISpin");
}

void UISpin::UpdateSpinDetail() {
  auto* gatcha = UserGatcha::Ins();
  if (!gatcha || !gatcha->Spin() || gatcha->Spin() == spin) return;
  // A spin of the wheel being replaced still pays what it is owed.
  Finish(true);
  // Assigned only after Finish, which lands the queued spins on the old object.
  spin = gatcha->Spin();
  spinDetail = spin->Detail();
  spinItems.clear();
  for (auto* view : gameObject()->GetComponentsInChildren<UISpinItem>(false)) spinItems.emplace_back(view);
  const size_t slots = spinDetail ? spinDetail->spinItems.size() : 0;
  if (!spinDetail)
    platform::Log::Error("UISpin: the wheel " + std::to_string(spin->Id()) + " is not in the design data");
  else if (slots < spinItems.size())
    platform::Log::Error("UISpin: the wheel " + std::to_string(spin->Id()) + " has " + std::to_string(slots) +
                         " slots for " + std::to_string(spinItems.size()) + " slot views; the others stay empty");
  // Slots go to views by index: with 8 slots and 10 views, views 8 and 9 get null. A slot beyond
  // the last view has none, and DoSpin lands it without turning.
  for (size_t i = 0; i < spinItems.size(); ++i)
    if (UISpinItem* view = spinItems[i].get()) view->SetData(i < slots ? spinDetail->spinItems[i] : nullptr);
  if (auto* bar = progress.get()) bar->SetSpin(spin);
  if (!subscribed_) {
    subscribed_ = true;
    gatcha->Subscribe(static_cast<IObserver*>(this), UserGatcha::kSpinScope);
  } else {
    UpdateUI();
  }
}

void UISpin::OnNotify(IObservable*, const std::vector<std::string>&) { UpdateUI(); }

void UISpin::UpdateUI() {
  if (spining || !spin || !spinDetail) return;
  UIPrice* single = price.get();
  if (single) {
    PriceConfig shown = spinDetail->cost;
    if (spin->FreeSpin()) shown.value = 0;
    single->SetPrice(shown);
  }
  if (spinDetail->pointEnabled)
    if (auto* bar = progress.get()) {
      // Points of spins still turning are shown when they land.
      const auto ahead = static_cast<int32_t>(landings_.size());
      // With Point() at 12 and 3 landings queued the bar shows 9; the floor keeps it from going
      // below 0.
      bar->SetValue(std::max(0, spin->Point() - ahead));
    }
  if (auto* button = spinButton.get()) button->set_interactable(single && single->UserCanPay());
  if (auto* text = multiSpinText.get()) text->set_text("x" + std::to_string(spinDetail->multiSpin));
  UIPrice* multi = multiSpinPrice.get();
  if (multi) multi->SetPrice(spinDetail->MultiSpinCost());
  if (auto* button = multiSpinButton.get()) {
    button->set_interactable(multi && multi->UserCanPay());
    button->gameObject()->SetActive(!spin->FreeSpin() && multiSpinCount == 0);
  }
}

UISpinItem* UISpin::ViewOf(const std::shared_ptr<SpinItemConfig>& config) {
  for (const auto& ref : spinItems)
    if (UISpinItem* view = ref.get(); view && view->Config() == config) return view;
  return nullptr;
}

// Each caller that shows the buttons calls UpdateUI next, which may hide the multi-spin button
// again while a free spin is available.
void UISpin::ShowButtons(bool shown) {
  if (auto* button = spinButton.get()) button->gameObject()->SetActive(shown);
  if (auto* button = multiSpinButton.get()) button->gameObject()->SetActive(shown);
}

void UISpin::Spin() {
  // multiSpinCount covers the pauses between the rotations of a multi-spin, when spining is false.
  if (spining || multiSpinCount > 0 || !spin) return;
  UIPrice* single = price.get();
  if (!single || !single->UserCanPay()) return;
  // Checked before StartSpin, so a wheel that cannot turn starts no spin.
  if (!rotator) {
    platform::Log::Error("Rotator can not be null!!!");
    return;
  }
  // Held while the state changes: the points bar and prices move when the wheel stops.
  spining = true;
  auto landing = spin->StartSpin();
  spining = false;
  if (!landing) return;
  landings_.push_back(*landing);
  DoSpin([self = Ref<UISpin>(this)](UISpinItem* slot) {
    if (UISpin* wheel = self.get()) wheel->HandleSpinDone(slot);
  });
}

void UISpin::MultiSpin() {
  if (spining || multiSpinCount > 0 || !spin || !spinDetail) return;
  UIPrice* multi = multiSpinPrice.get();
  if (!multi || !multi->UserCanPay()) return;
  if (!rotator) {
    platform::Log::Error("Rotator can not be null!!!");
    return;
  }
  spining = true;
  auto started = spin->StartMultiSpin();
  spining = false;
  if (started.empty()) return;
  landings_.insert(landings_.end(), started.begin(), started.end());
  // Counts the spins really started, and is set before DoSpin because a slot without a view calls
  // the handler inside that call.
  multiSpinCount = static_cast<int32_t>(started.size());
  onMultiSpinStart();
  DoSpin([self = Ref<UISpin>(this)](UISpinItem* slot) {
    if (UISpin* wheel = self.get()) wheel->HandleMultiSpinDone(slot);
  });
}

// Example for a rotator that is the wheel itself, standing at 30, with a slot at 90 on it, offset
// 0 and 10 turns: az is 30, s is 120, rest is 120 and the target is 30 - 3720 = -3690, which
// leaves the slot at -3600, the same as 0.
float UISpin::TargetAngle(const UISpinItem& slot, float offset) const {
  const platform::GameObject* turning = rotator.get();
  const float from = turning ? turning->transform().localEulerAngles().z : 0.0f;
  // The slot's angle on the wheel, as the wheel's own object sees it.
  const float az = transform().rotation().EulerZ();
  const float s = slot.transform().rotation().EulerZ();
  // Backwards: the full turns, then the rest of the way that brings the slot (and the padding) to 0.
  float rest = std::fmod(s - az + from + offset, 360.0f);
  // fmod keeps the sign of its first argument, so -45 becomes 315 and the rest only adds to the
  // backward turn.
  if (rest < 0) rest += 360.0f;
  return from - (round * 360.0f + rest);
}

void UISpin::DoSpin(std::function<void(UISpinItem*)> onCompleted) {
  platform::GameObject* turning = rotator.get();
  if (!turning) {
    platform::Log::Error("Rotator can not be null!!!");
    return;
  }
  if (landings_.empty()) return;
  UISpinItem* slot = ViewOf(landings_.front().slot);
  if (!slot) {
    // The slot drawn has no view: it is paid without a rotation.
    platform::Log::Error("UISpin: the slot drawn has no view on the wheel");
    // Copied because the erase removes the front element, and taken off the queue before Land, so
    // a redraw or a Finish reached from inside that call does not count it twice.
    const auto landing = landings_.front();
    landings_.erase(landings_.begin());
    spin->Land(landing);
    if (onCompleted) onCompleted(nullptr);
    return;
  }
  if (auto* sound = spinSfx.get()) sound->Play();
  spining = true;
  selectedItem = Ref<UISpinItem>(slot);
  ShowButtons(false);
  onSpinStart();
  // anglePadding must stay below half a slot's width or the wheel can stop over a neighbour: 12
  // equal slots are 30 degrees wide, so 15 already reaches the edge.
  const float r = platform::Random::Range(-anglePadding, anglePadding);
  const float z = TargetAngle(*slot, r);
  // Euler angles are tweened, so every full turn is travelled.
  dt = platform::Tweens::RotateLocal(turning->transform(), {0, 0, z}, rotateDuration)
           .SetEase(rotationEase)
           .OnComplete([self = Ref<UISpin>(this), done = std::move(onCompleted)] {
             UISpin* wheel = self.get();
             if (!wheel) return;
             // Cleared before the handler runs, since UpdateUI returns at once while it is true.
             wheel->spining = false;
             if (auto* sound = wheel->spinSfx.get()) sound->Stop();
             UISpinItem* landed = wheel->selectedItem.get();
             if (landed && landed->Config() && landed->Config()->isBigReward)
               if (auto* sound = wheel->bigWinSfx.get()) sound->Play();
             // The landing stays queued during the whole rotation, so Finish still finds it when
             // the tween is cut short.
             if (!wheel->landings_.empty()) {
               const auto landing = wheel->landings_.front();
               wheel->landings_.erase(wheel->landings_.begin());
               if (wheel->spin) wheel->spin->Land(landing);
             }
             if (done) done(landed);
           });
}

void UISpin::HandleSpinDone(UISpinItem* slot) {
  ShowButtons(true);
  UpdateUI();
  onSpinStop(slot);
}

void UISpin::HandleMultiSpinDone(UISpinItem* slot) {
  // A series of 3 counts 2, 1, 0: the first two calls schedule another rotation, the third ends
  // the series. Lowered before UpdateUI, which keeps the multi-spin button hidden while it is
  // above 0.
  multiSpinCount = std::max(0, multiSpinCount - 1);
  UpdateUI();
  onSpinStop(slot);
  if (multiSpinCount < 1) {
    onMultiSpinStop();
    ShowButtons(true);
    UpdateUI();
    return;
  }
  delays_.DelayRealtime(delayPerSpin, [self = Ref<UISpin>(this)] {
    UISpin* wheel = self.get();
    if (!wheel || wheel->multiSpinCount < 1) return;
    wheel->DoSpin([self](UISpinItem* next) {
      if (UISpin* w = self.get()) w->HandleMultiSpinDone(next);
    });
  });
}

// A second call returns at once, so OnDisable followed by OnDestroy lands nothing twice. The delay
// and the tween are stopped before the queue is taken, so that neither goes on with a spin settled
// here.
void UISpin::Finish(bool redraw) {
  const bool running = spining || multiSpinCount > 0 || !landings_.empty();
  if (!running) return;
  delays_.CancelAll();
  if (dt.Valid()) dt.Kill();
  dt = {};
  // Moved out first, so calls made from inside Land see an empty queue; the clear is there because
  // a moved-from vector's content is unspecified.
  const auto owed = std::move(landings_);
  landings_.clear();
  if (spin)
    for (const auto& landing : owed) spin->Land(landing);
  spining = false;
  // A series cut short raises onMultiSpinStop once, but no onSpinStop for the spins landed here.
  if (multiSpinCount > 0) {
    multiSpinCount = 0;
    onMultiSpinStop();
  }
  if (auto* sound = spinSfx.get()) sound->Stop();
  if (redraw) {
    ShowButtons(true);
    UpdateUI();
  }
}

}  // namespace zelko
