/*
 * Hands a drag to an ancestor when it runs mainly along an axis this object does not take. The
 * target is looked up at the first potential drag and cached; OnBeginDrag then picks the route,
 * and OnDrag and OnEndDrag follow it until the drag ends.
 */
#include "ui/widgets/ForwardParentDrag.h"

#include <cmath>

namespace zelko {

using platform::PointerEventData;

ForwardParentDrag::ForwardParentDrag(platform::Transform& transform)
    : owner_(platform::Ref<platform::GameObject>(transform.gameObject())) {}

// The four accessors cast the stored component at each call and give null when there is none, so
// callers must check.
platform::IInitializePotentialDragHandler* ForwardParentDrag::ParentInitializePotentialDragHandler() const {
  return dynamic_cast<platform::IInitializePotentialDragHandler*>(parent_.get());
}
platform::IBeginDragHandler* ForwardParentDrag::ParentBeginDragHandler() const {
  return dynamic_cast<platform::IBeginDragHandler*>(parent_.get());
}
platform::IDragHandler* ForwardParentDrag::ParentDragHandler() const {
  return dynamic_cast<platform::IDragHandler*>(parent_.get());
}
platform::IEndDragHandler* ForwardParentDrag::ParentEndDragHandler() const {
  return dynamic_cast<platform::IEndDragHandler*>(parent_.get());
}

void ForwardParentDrag::FindAndStoreNestedParent() {
  parent_.reset();
  platform::GameObject* owner = owner_.get();
  for (platform::GameObject* at = owner ? owner->parent() : nullptr; at; at = at->parent()) {
    // Only the first component with the drag-about-to-start callback is looked at on each ancestor.
    platform::Component* first = nullptr;
    for (const auto& c : at->components()) {
      if (c->IsDestroyed()) continue;
      if (dynamic_cast<platform::IInitializePotentialDragHandler*>(c.get())) {
        first = c.get();
        break;
      }
    }
    if (!first) continue;
    if (dynamic_cast<platform::IBeginDragHandler*>(first) && dynamic_cast<platform::IDragHandler*>(first) &&
        dynamic_cast<platform::IEndDragHandler*>(first)) {
      parent_ = platform::Ref<platform::Component>(first);
      break;
    }
  }
  // Set even when no ancestor qualified, so the search is not repeated; a later change of parent
  // goes unnoticed until this function is called again.
  cachedParent_ = true;
}

void ForwardParentDrag::OnInitializePotentialDrag(PointerEventData& e) {
  if (!cachedParent_) FindAndStoreNestedParent();
  // Forwarded for every potential drag, since the direction is not known until OnBeginDrag.
  if (auto* parent = ParentInitializePotentialDragHandler()) parent->OnInitializePotentialDrag(e);
}

void ForwardParentDrag::OnBeginDrag(PointerEventData& e) {
  const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
  // With Horizontal off, a delta of (8, 3) goes to the parent. An exact diagonal such as (5, 5)
  // meets neither test and stays here.
  if ((!Horizontal && dx > dy) || (!Vertical && dx < dy)) {
    RouteToParent = true;
    if (auto* parent = ParentBeginDragHandler()) parent->OnBeginDrag(e);
  } else {
    RouteToParent = false;
  }
}

void ForwardParentDrag::OnDrag(PointerEventData& e) {
  if (!RouteToParent) return;
  if (auto* parent = ParentDragHandler()) parent->OnDrag(e);
}

void ForwardParentDrag::OnEndDrag(PointerEventData& e) {
  if (!RouteToParent) return;
  if (auto* parent = ParentEndDragHandler()) parent->OnEndDrag(e);
  RouteToParent = false;
}

}  // namespace zelko
