/*
 * Finds a drawer by name, optionally hands it parameters, opens it, and lets a timer shut it
 * again. The instance side sits beside the framework drawer and hears its events once Awake has
 * connected them. The end of the opening animation leads to OnOpenFinished, from there to
 * UpdateAutoClose, and after the delay to Close.
 */
#include "core/ui/BaseDrawer.h"

#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/ui/Canvas.h"

namespace zelko {

using platform::UIDrawer;

UIDrawer* BaseDrawer::Open(const std::string& name) {
  UIDrawer* drawer = UIDrawer::Get(name);
  if (!drawer) {
    platform::Log::Error("Drawer " + name + " does not exist!");
    return nullptr;
  }
  drawer->Open(false);
  return drawer;
}

UIDrawer* BaseDrawer::OpenWithParams(const std::string& name, const ScreenParams& params) {
  UIDrawer* drawer = UIDrawer::Get(name);
  if (!drawer) {
    platform::Log::Error("Drawer " + name + " does not exist!");
    return nullptr;
  }
  auto* base = drawer->GetComponent<BaseDrawer>();
  if (!base) {
    platform::Log::Error("BaseDrawer: drawer " + name + " has no BaseDrawer to take its parameters");
    return nullptr;
  }
  // Parameters go in before the opening starts, so OnOpen can already use them.
  base->SetParams(params);
  drawer->Open(false);
  return drawer;
}

void BaseDrawer::Close() {
  if (auto* d = drawer()) d->Close(false);
}

UIDrawer* BaseDrawer::drawer() {
  if (auto* d = _drawer.get()) return d;
  _drawer = platform::Ref<UIDrawer>(GetComponent<UIDrawer>());
  return _drawer.get();
}

platform::Canvas* BaseDrawer::rootCanvas() {
  if (auto* c = _rootCanvas.get()) return c;
  _rootCanvas = platform::Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>(true));
  return _rootCanvas.get();
}

void BaseDrawer::Awake() {
  UIDrawer* d = drawer();
  if (!d) {
    platform::Log::Error("BaseDrawer on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "' has no UIDrawer beside it: its hooks will not run");
    return;
  }
  // The Ref is asked again at each event, so a handler that fires after this component is gone
  // does nothing.
  platform::Ref<BaseDrawer> self(this);
  auto& events = hooks_.drawerEvents;
  events.push_back(d->onOpenStarted().Connect([self] {
    if (auto* s = self.get()) s->OnOpen();
  }));
  events.push_back(d->onOpenFinished().Connect([self] {
    if (auto* s = self.get()) s->OnOpenFinished();
  }));
  events.push_back(d->onCloseFinished().Connect([self] {
    if (auto* s = self.get()) s->OnClose();
  }));
}

void BaseDrawer::OnOpenFinished() {
  if (autoClose) UpdateAutoClose();
}

void BaseDrawer::UpdateAutoClose() {
  // Real time. A drawer destroyed before the call is due is left alone.
  platform::Ref<BaseDrawer> self(this);
  // The delay is read now, CheckWillClose only when the call is due. With closeAfter 2, openings
  // that finish at 10 s and 11.5 s leave two calls, due at 12 s and 13.5 s.
  platform::Tweens::DelayedCall(
      closeAfter,
      [self] {
        if (auto* s = self.get(); s && s->CheckWillClose()) s->Close();
      },
      true);
}

void BaseDrawer::RemapReferences(const platform::CloneMap& map) {
  // The defaulted copy constructor carries over references to the template's drawer and canvas;
  // emptying them makes the getters search from the copy.
  _drawer.reset();
  _rootCanvas.reset();
}

}  // namespace zelko
