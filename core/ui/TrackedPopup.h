#pragma once
// What toasts and tooltips share: the framework popup on the same object, its animation events turned
// into hooks, and one instance per kind tracked as the one on screen (Ins) from the start of its show
// until the end of its hide.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/ScreenParams.h"
#include "platform/Application.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowPopup.h"

namespace zelko {

template <class Self>
class TrackedPopup : public platform::CopyableComponent {
 public:
  std::function<void()> onHide;

  // The one on screen, or nullptr.
  static Self* Ins() { return Current().get(); }
  bool Hiding() const { return hiding_; }
  bool Showing() const { return showing_; }

  // The framework popup on this object, looked up on first use.
  platform::UIPopup* popup() {
    if (auto* p = _popup.get()) return p;
    _popup = platform::Ref<platform::UIPopup>(GetComponent<platform::UIPopup>());
    return _popup.get();
  }

  virtual void SetParams(const ScreenParams& params) {}
  // Takes Ins.
  virtual void OnShow() {
    Current() = platform::Ref<Self>(static_cast<Self*>(this));
    showing_ = true;
  }
  virtual void OnShowFinish() { showing_ = false; }
  virtual void OnHideStart() { hiding_ = true; }
  virtual void OnHide() {
    if (Current().get() == this) Current().reset();
    if (onHide) onHide();
  }

  void RemapReferences(const platform::CloneMap& map) override { _popup.reset(); }

 protected:
  TrackedPopup() : onHide([] {}) {}
  // A copy starts with its own (no-op) onHide and looks its popup up again.
  TrackedPopup(const TrackedPopup& other) : platform::CopyableComponent(other), onHide([] {}) {}

  // Wires the popup's events to the hooks; `kind` names the class in the error logged without a popup.
  void WireEvents(const char* kind) {
    platform::UIPopup* p = popup();
    if (!p) {
      platform::Log::Error(std::string(kind) + " on '" + (gameObject() ? gameObject()->name() : std::string()) +
                           "' has no UIPopup beside it: its hooks will not run");
      return;
    }
    platform::Ref<Self> self(static_cast<Self*>(this));
    popupEvents_.push_back(p->onShowStarted.Connect([self] {
      if (auto* s = self.get()) s->OnShow();
    }));
    popupEvents_.push_back(p->onShowFinished.Connect([self] {
      if (auto* s = self.get()) s->OnShowFinish();
    }));
    popupEvents_.push_back(p->onHideStarted.Connect([self] {
      if (auto* s = self.get()) s->OnHideStart();
    }));
    popupEvents_.push_back(p->onHideFinished.Connect([self] {
      if (auto* s = self.get()) s->OnHide();
    }));
  }

 private:
  // Cleared when the application resets.
  static platform::Ref<Self>& Current() {
    static platform::Ref<Self> current;
    static const bool hooked = [] {
      platform::Application::AddResetHook([] { Current().reset(); });
      return true;
    }();
    (void)hooked;
    return current;
  }

  platform::Ref<platform::UIPopup> _popup;
  bool hiding_ = false;
  bool showing_ = false;
  // Its hooks on the popup's events, which end with it (a copy wires its own).
  std::vector<platform::Connection> popupEvents_;
};

}  // namespace zelko
