#pragma once
// The base of every modal popup: shows popups of the UI flow's catalogue by name, with a choice of
// queueing, and turns the popup's animation events into hooks, always in the order SetParams, OnShow,
// OnShowDone, OnWillHide, OnHide. It sits on the same object as the framework popup; subclasses are
// copied from their templates, so they derive through platform::Cloneable<Derived, BasePopup>.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/ScreenParams.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowPopup.h"

namespace zelko {

enum class PopupShowMethod : int32_t {
  QUEUE = 0,
  NO_QUEUE = 1,
  QUEUE_EMPTY = 2,
};

class BasePopup : public platform::CopyableComponent {
 public:
  // Raised once the hide animation has finished (by OnHide). Callers assign their own after showing.
  std::function<void()> onHide;

  // A name without a registered popup throws platform::NullReferenceException
  // "Popup <name> does not exist!" and shows nothing. Any other method value behaves as QUEUE.
  static platform::UIPopup* Show(const std::string& name, PopupShowMethod showMethod);
  static platform::UIPopup* ShowWithParams(const std::string& name, const ScreenParams& params);
  // Hands the params to the popup's SetParams before it is shown. A popup object without a BasePopup
  // is logged, destroyed, and nullptr is returned.
  static platform::UIPopup* ShowWithParamsAndMethod(const std::string& name, PopupShowMethod showMethod,
                                                    const ScreenParams& params);

  // The component T on the shown popup's object, or nullptr when it has none (the popup still shows).
  template <class T>
  static T* Show(const std::string& name, PopupShowMethod showMethod) {
    return ComponentOf<T>(Show(name, showMethod));
  }
  template <class T>
  static T* ShowWithParams(const std::string& name, const ScreenParams& params) {
    return ComponentOf<T>(ShowWithParams(name, params));
  }
  template <class T>
  static T* ShowWithParamsAndMethod(const std::string& name, PopupShowMethod showMethod,
                                    const ScreenParams& params) {
    return ComponentOf<T>(ShowWithParamsAndMethod(name, showMethod, params));
  }

  // Hides with the animation, always.
  void Hide();
  // The framework popup on this object, looked up on first use.
  platform::UIPopup* popup();

  // The creation hook wires the popup's events; a subclass's own Awake calls this one first.
  void Awake() override;
  virtual void SetParams(const ScreenParams& params) {}
  virtual void OnShow() {}
  virtual void OnShowDone() {}
  virtual void OnWillHide() {}
  // Raises onHide; an override calls it.
  virtual void OnHide();
  // The back key (Escape) while this popup is the top one on screen: a popup that can be closed
  // closes here; the others leave it be.
  virtual void OnBackKey() {}

  // Hands the back key to the top popup.
  void Update() override;

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  BasePopup();
  // A copy starts with its own (no-op) onHide and looks its popup up again.
  BasePopup(const BasePopup& other);

 private:
  template <class T>
  static T* ComponentOf(platform::UIPopup* popup) {
    return popup ? popup->GetComponent<T>() : nullptr;
  }
  static platform::UIPopup* ShowInternal(const std::string& name, PopupShowMethod showMethod,
                                         const ScreenParams* params);

  platform::Ref<platform::UIPopup> _popup;
  // Its hooks on the popup's events, which end with it (a copy wires its own).
  std::vector<platform::Connection> popupEvents_;
};

}  // namespace zelko
