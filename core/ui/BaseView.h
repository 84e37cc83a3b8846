#pragma once
// The base of full screens of the UI flow: turns the view's show-started and hide-finished events into
// hooks. It sits on the same object as the framework view; subclasses derive through
// platform::Cloneable<Derived, BaseView>.
#include <vector>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowView.h"

namespace zelko {

class BaseView : public platform::CopyableComponent {
 public:
  // The framework view on this object, looked up on first use.
  platform::UIView* view();

  // The creation hook wires the view's events; a subclass's own Awake calls this one first.
  void Awake() override;
  // Each showing of the view; an override calls it.
  virtual void OnShow();
  virtual void OnHide() {}

  void RemapReferences(const platform::CloneMap& map) override { _view.reset(); }

 protected:
  BaseView() = default;
  BaseView(const BaseView& other) : platform::CopyableComponent(other) {}

 private:
  platform::Ref<platform::UIView> _view;
  // Its hooks on the view's events, which end with it (a copy wires its own).
  std::vector<platform::Connection> viewEvents_;
};

}  // namespace zelko
