#pragma once
// Drawers of the UI flow: panels of the scene that slide in and out, found by name. Opening is the
// element's show and closing its hide, with the same four events. A drawer can be found once it has
// woken (its object was active once) until it is destroyed; it starts closed.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FlowElement.h"

namespace platform {

class UIDrawer : public UIFlowElement {
 public:
  UIDrawer();

  std::string drawerName;

  void Open(bool instantAction = false) { Show(instantAction); }
  void Close(bool instantAction = false) { Hide(instantAction); }
  // Opening or open.
  bool isOpened() const { return isShowing() || isVisible(); }
  bool isClosed() const { return isHidden(); }

  Event<>& onOpenStarted() { return onShowStarted; }
  Event<>& onOpenFinished() { return onShowFinished; }
  Event<>& onCloseStarted() { return onHideStarted; }
  Event<>& onCloseFinished() { return onHideFinished; }

  // The first live drawer with this name, in the order they woke; nullptr when none.
  static UIDrawer* Get(const std::string& drawerName);
  static std::vector<UIDrawer*> All();

  void Awake() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UIDrawer)
};

}  // namespace platform
