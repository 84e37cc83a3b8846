/*
 * Keeps the woken views in a shared list and shows or hides them by name. The static calls look up
 * the first live match and pass the request to the base element, which runs the animation and
 * events.
 */
#include "platform/ui/FlowView.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

std::vector<Ref<UIView>>& Views() {
  static std::vector<Ref<UIView>> views;
  static const bool hooked = [] {
    // Registered once, on first use of the list.
    Application::AddResetHook([] { Views().clear(); });
    return true;
  }();
  (void)hooked;
  return views;
}

}  // namespace

UIView* UIView::Get(const std::string& viewName) {
  for (const auto& ref : Views())
    if (auto* v = ref.get(); v && v->viewName == viewName) return v;
  return nullptr;
}

std::vector<UIView*> UIView::All() {
  std::vector<UIView*> out;
  for (const auto& ref : Views())
    if (auto* v = ref.get()) out.push_back(v);
  return out;
}

bool UIView::ShowView(const std::string& viewName, bool instantAction) {
  auto* view = Get(viewName);
  if (!view) {
    Log::Error("UIView: no view named '" + viewName + "'");
    return false;
  }
  // True means the view was found, not that anything changed: Show ignores a view already visible.
  view->Show(instantAction);
  return true;
}

bool UIView::HideView(const std::string& viewName, bool instantAction) {
  auto* view = Get(viewName);
  if (!view) {
    Log::Error("UIView: no view named '" + viewName + "'");
    return false;
  }
  view->Hide(instantAction);
  return true;
}

void UIView::Awake() {
  // Settles the starting state before the view can be found by name.
  UIFlowElement::Awake();
  auto& list = Views();
  std::erase_if(list, [](const Ref<UIView>& r) { return !r; });
  list.push_back(Ref<UIView>(this));
}

void UIView::OnDestroy() {
  std::erase_if(Views(), [this](const Ref<UIView>& r) { return !r || r.raw() == this; });
}

}  // namespace platform
