#pragma once
// Views of the UI flow: full screens of the scene, registered by name once they wake, shown and hidden
// with the element's events. A view starts on screen unless startHidden.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FlowElement.h"

namespace platform {

class UIView : public UIFlowElement {
 public:
  std::string viewName;
  bool startHidden = false;

  // The first live view with this name, in the order they woke; nullptr when none.
  static UIView* Get(const std::string& viewName);
  static std::vector<UIView*> All();
  // By name; false (logged) when no view has it.
  static bool ShowView(const std::string& viewName, bool instantAction = false);
  static bool HideView(const std::string& viewName, bool instantAction = false);

  void Awake() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UIView)

 protected:
  bool StartsVisible() const override { return !startHidden; }
};

}  // namespace platform
