/*
 * Shows a toast, or adds an item to the one already on screen. A new toast gets its first item
 * when its show starts, because OnShow calls HandleClick; later Show calls reach HandleClick
 * directly through Ins. Each item with an animation reports its end to HandleCompleteAnimation,
 * and count, raised and lowered by these two methods, decides when the popup hides.
 */
#include "core/ui/BaseToast.h"

#include "platform/Log.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

using platform::UIPopup;
using platform::UIPopupManager;

BaseToast::BaseToast() = default;

// count is left out, so a copy starts with no items whatever its source holds.
BaseToast::BaseToast(const BaseToast& other)
    : TrackedPopup(other), toastContent(other.toastContent), maxContent(other.maxContent) {}

UIPopup* BaseToast::Show(const std::string& name) { return ShowInternal(name, nullptr); }

UIPopup* BaseToast::ShowWithParams(const std::string& name, const ScreenParams& params) {
  return ShowInternal(name, &params);
}

UIPopup* BaseToast::ShowInternal(const std::string& name, const ScreenParams* params) {
  // The name is not compared: asking for a different toast also adds to the current one. Its popup
  // is returned even when it is full.
  if (BaseToast* current = Ins()) {
    current->HandleClick();
    return current->popup();
  }
  UIPopup* popup = UIPopupManager::GetPopup(name);
  if (!popup) throw platform::NullReferenceException("Toast " + name + " does not exist!");
  if (params) {
    auto* toast = popup->GetComponent<BaseToast>();
    if (!toast) {
      platform::Log::Error("BaseToast: popup " + name + " has no BaseToast to take its parameters");
      platform::DestroyImmediate(popup->gameObject());
      return nullptr;
    }
    toast->SetParams(*params);
  }
  UIPopupManager::ShowPopup(popup, false);
  return popup;
}

void BaseToast::HandleClick() {
  if (count >= maxContent) return;
  UIToastContent* model = toastContent.get();
  UIPopup* p = popup();
  if (!model || !p) {
    platform::Log::Error("BaseToast on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "' has no content template or no popup: no item is added");
    return;
  }
  count += 1;
  platform::RectTransform* holder = p->containerRect();
  UIToastContent* copy = platform::Instantiate(model, holder ? holder->gameObject() : gameObject());
  if (!copy) {
    count -= 1;
    return;
  }
  if (model->completeAnimation) {
    if (platform::TweenAnimation* animation = copy->completeAnimation.get()) {
      // The handler is attached to the copy's own animation and before the copy is activated, so
      // an animation that starts on activation cannot complete unheard.
      animation->hasOnComplete = true;
      platform::Ref<BaseToast> self(this);
      platform::Ref<UIToastContent> item(copy);
      animation->onComplete.Add([self, item] {
        if (auto* s = self.get()) s->HandleCompleteAnimation(item.get());
      });
    }
    copy->gameObject()->SetActive(true);
  } else {
    // Without an animation nothing reports the item's end, so the popup's own timer is set to hide
    // the toast.
    p->autoHideAfterShow = true;
    p->autoHideAfterShowDelay = 3;
  }
}

void BaseToast::HandleCompleteAnimation(UIToastContent* content) {
  // Counted down even when the item itself is gone. With three items, count goes 2, 1, 0 and only
  // the last completion hides the popup.
  count -= 1;
  if (content && content->gameObject()) content->gameObject()->SetActive(false);
  if (count == 0)
    if (auto* p = popup()) p->Hide(false);
}

void BaseToast::Awake() {
  if (auto* model = toastContent.get(); model && model->gameObject()) model->gameObject()->SetActive(false);
  WireEvents("BaseToast");
}

void BaseToast::OnShow() {
  // Runs first so that Ins already names this toast when the first item is added.
  TrackedPopup::OnShow();
  HandleClick();
}

void BaseToast::RemapReferences(const platform::CloneMap& map) {
  TrackedPopup::RemapReferences(map);
  // Points the copy at its own item template instead of the one under the object it was copied
  // from.
  toastContent = map.Map(toastContent);
}

}  // namespace zelko
