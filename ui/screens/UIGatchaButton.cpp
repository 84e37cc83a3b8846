/*
 * Picks which of two scene events a press raises, and redraws both nodes and the countdown when
 * the gatcha notifies. Start connects the press and subscribes; the subscription lasts until
 * OnDestroy, so disabling the button does not end it.
 */
#include "ui/screens/UIGatchaButton.h"

#include "core/util/UICountDownTime.h"
#include "platform/ui/Button.h"
#include "player/UserGatcha.h"

namespace zelko {

using platform::Ref;

void UIGatchaButton::Start() {
  if (auto* press = button.get(); press && !click_.connected())
    click_ = press->onClick.Connect([self = Ref<UIGatchaButton>(this)] {
      if (UIGatchaButton* entry = self.get()) entry->HandleClick();
    });
  // The flag keeps a second Start from subscribing twice. It stays false without a gatcha, so a
  // later Start can still subscribe.
  if (subscribed_) return;
  if (auto* gatcha = UserGatcha::Ins()) {
    subscribed_ = true;
    gatcha->Subscribe(static_cast<IObserver*>(this), std::vector<std::string>{});
  }
}

void UIGatchaButton::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* gatcha = UserGatcha::Ins()) gatcha->Unsubscribe(static_cast<IObserver*>(this));
}

void UIGatchaButton::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!button)
    if (auto* found = object->GetComponent<platform::Button>()) button = Ref<platform::Button>(found);
  object->set_name("UIGatchaButton");
}

void UIGatchaButton::OnNotify(IObservable*, const std::vector<std::string>&) {
  auto* gatcha = UserGatcha::Ins();
  if (!gatcha) return;
  if (auto* node = spinNode.get()) node->SetActive(gatcha->Spin() != nullptr);
  if (auto* node = luckyBoxesNode.get()) node->SetActive(gatcha->LuckyBoxes() != nullptr);
  if (auto* countdown = countDownTime.get()) countdown->StartWithDuration(static_cast<float>(gatcha->LastSeconds()));
}

void UIGatchaButton::HandleClick() {
  auto* gatcha = UserGatcha::Ins();
  // Read at press time, not from the nodes drawn earlier. No wheel, or no gatcha at all, falls to
  // the lucky-box event.
  if (gatcha && gatcha->Spin())
    onSpinClick();
  else
    onLuckyBoxClick();
}

}  // namespace zelko
