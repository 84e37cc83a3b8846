/*
 * Makes a popup from its name, gives it parameters if there are any, and passes it to the popup
 * manager at once, through the queue, or once the queue is empty. The public static calls all end
 * in ShowInternal, which returns the popup even while it still waits its turn. On the instance
 * side, Awake ties the popup's four animation events to the virtual hooks, and the last of them
 * raises onHide.
 */
#include "core/ui/BasePopup.h"

#include <memory>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

using platform::UIPopup;
using platform::UIPopupManager;

BasePopup::BasePopup() : onHide([] {}) {}

// The cached popup and the event connections are not copied: they belong to the source object, and
// the copy fills its own through popup() and Awake.
BasePopup::BasePopup(const BasePopup& other) : platform::CopyableComponent(other), onHide([] {}) {}

UIPopup* BasePopup::Show(const std::string& name, PopupShowMethod showMethod) {
  return ShowInternal(name, showMethod, nullptr);
}

UIPopup* BasePopup::ShowWithParams(const std::string& name, const ScreenParams& params) {
  return ShowWithParamsAndMethod(name, PopupShowMethod::QUEUE, params);
}

UIPopup* BasePopup::ShowWithParamsAndMethod(const std::string& name, PopupShowMethod showMethod,
                                            const ScreenParams& params) {
  return ShowInternal(name, showMethod, &params);
}

UIPopup* BasePopup::ShowInternal(const std::string& name, PopupShowMethod showMethod, const ScreenParams* params) {
  UIPopup* popup = UIPopupManager::GetPopup(name);
  if (!popup) throw platform::NullReferenceException("Popup " + name + " does not exist!");
  if (params) {
    auto* base = popup->GetComponent<BasePopup>();
    if (!base) {
      platform::Log::Error("BasePopup: popup " + name + " has no BasePopup to take its parameters");
      // The popup object already exists here although it was never shown, so it is destroyed
      // rather than left behind.
      platform::DestroyImmediate(popup->gameObject());
      return nullptr;
    }
    base->SetParams(*params);
  }
  switch (showMethod) {
    case PopupShowMethod::NO_QUEUE: UIPopupManager::ShowPopup(popup, false); break;
    case PopupShowMethod::QUEUE_EMPTY: {
      if (UIPopupManager::QueueCount() == 0) {
        UIPopupManager::ShowPopup(popup, true);
        break;
      }
      // Waits for the first moment the queue is empty, then joins it once.
      auto handle = std::make_shared<platform::EventHandle>(0);
      // Set before the popup is shown, because showing it may update the queue and raise this same
      // event again; the flag makes that second run return at once.
      auto done = std::make_shared<bool>(false);
      // The wait can be long, so the popup is held by a Ref: if it is destroyed meanwhile, the
      // handler still unsubscribes and shows nothing.
      platform::Ref<UIPopup> waiting(popup);
      *handle = UIPopupManager::OnPopupQueueUpdated().Add([handle, done, waiting] {
        // The event reports a change, not emptiness, so the count is checked each time: going from
        // 2 to 1 keeps waiting, from 1 to 0 goes on.
        if (*done || UIPopupManager::QueueCount() != 0) return;
        *done = true;
        // The handle is known only after Add has returned, which is why the handler reads it
        // through a shared pointer.
        UIPopupManager::OnPopupQueueUpdated().Remove(*handle);
        if (auto* p = waiting.get()) UIPopupManager::ShowPopup(p, true);
      });
      break;
    }
    case PopupShowMethod::QUEUE:
    default: UIPopupManager::ShowPopup(popup, true); break;
  }
  return popup;
}

void BasePopup::Update() {
  if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
  UIPopup* mine = popup();
  const auto visible = platform::UIPopupManager::VisiblePopups();
  // Every BasePopup sees the key press in its own Update; comparing with the last visible popup
  // lets one of them react, so a single press does not close a whole stack.
  if (!mine || visible.empty() || visible.back() != mine) return;
  OnBackKey();
}

void BasePopup::Hide() {
  if (auto* p = popup()) p->Hide(false);
}

UIPopup* BasePopup::popup() {
  if (auto* p = _popup.get()) return p;
  _popup = platform::Ref<UIPopup>(GetComponent<UIPopup>());
  return _popup.get();
}

void BasePopup::Awake() {
  UIPopup* p = popup();
  if (!p) {
    platform::Log::Error("BasePopup on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "' has no UIPopup beside it: its hooks will not run");
    return;
  }
  platform::Ref<BasePopup> self(this);
  popupEvents_.push_back(p->onShowStarted.Connect([self] {
    if (auto* s = self.get()) s->OnShow();
  }));
  popupEvents_.push_back(p->onShowFinished.Connect([self] {
    if (auto* s = self.get()) s->OnShowDone();
  }));
  popupEvents_.push_back(p->onHideStarted.Connect([self] {
    if (auto* s = self.get()) s->OnWillHide();
  }));
  popupEvents_.push_back(p->onHideFinished.Connect([self] {
    if (auto* s = self.get()) s->OnHide();
  }));
}

void BasePopup::OnHide() {
  if (onHide) onHide();
}

void BasePopup::RemapReferences(const platform::CloneMap& map) { _popup.reset(); }

}  // namespace zelko
