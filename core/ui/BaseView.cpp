/*
 * Connects a framework view's show and hide events to the OnShow and OnHide hooks once Awake has
 * run, and reports each showing to tracking under the view's name.
 */
#include "core/ui/BaseView.h"

#include <string>

#include "platform/Log.h"
#include "tracking/TrackingManager.h"

namespace zelko {

using platform::UIView;

UIView* BaseView::view() {
  if (auto* v = _view.get()) return v;
  _view = platform::Ref<UIView>(GetComponent<UIView>());
  return _view.get();
}

void BaseView::Awake() {
  UIView* v = view();
  if (!v) {
    platform::Log::Error("BaseView on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "' has no UIView beside it: its hooks will not run");
    return;
  }
  // Handlers check this Ref first, so an event arriving after the component is destroyed is
  // ignored.
  platform::Ref<BaseView> self(this);
  viewEvents_.push_back(v->onShowStarted.Connect([self] {
    if (auto* s = self.get()) s->OnShow();
  }));
  viewEvents_.push_back(v->onHideFinished.Connect([self] {
    if (auto* s = self.get()) s->OnHide();
  }));
}

// An override that skips this leaves the showing untracked; without a view the name sent is empty.
void BaseView::OnShow() { tracking::TrackingManager::OnEnterView(view() ? view()->viewName : std::string()); }

}  // namespace zelko
