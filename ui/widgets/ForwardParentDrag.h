#pragma once
// Routes the drags its owner does not take, by direction, to the nearest enclosing component that has
// all four drag callbacks (a scroll view around a nested one, a scroll view around swipeable pages).
// The owner calls each of the four callbacks first from its own of the same kind, then looks at
// RouteToParent to decide whether to handle the event itself.
#include "platform/GameObject.h"
#include "platform/ui/PointerEventData.h"

namespace zelko {

class ForwardParentDrag {
 public:
  // `transform`: the owner's, where the search for the parent starts.
  explicit ForwardParentDrag(platform::Transform& transform);

  // True while the current drag belongs to the parent.
  bool RouteToParent = false;
  // The directions the owner handles itself.
  bool Horizontal = true;
  bool Vertical = false;

  // The parent's callbacks; none when no parent was found (or it is gone).
  platform::IInitializePotentialDragHandler* ParentInitializePotentialDragHandler() const;
  platform::IBeginDragHandler* ParentBeginDragHandler() const;
  platform::IDragHandler* ParentDragHandler() const;
  platform::IEndDragHandler* ParentEndDragHandler() const;
  bool cachedParent() const { return cachedParent_; }

  void OnInitializePotentialDrag(platform::PointerEventData& e);
  void OnBeginDrag(platform::PointerEventData& e);
  void OnDrag(platform::PointerEventData& e);
  void OnEndDrag(platform::PointerEventData& e);

  // Searches the ancestors once (the first drag-about-to-start event does it).
  void FindAndStoreNestedParent();

 private:
  platform::Ref<platform::GameObject> owner_;
  // The component that owns all four parent callbacks.
  platform::Ref<platform::Component> parent_;
  bool cachedParent_ = false;
};

}  // namespace zelko
