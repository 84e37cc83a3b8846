/*
 * Splits drag events between the scroll view and its parent. OnBeginDrag settles who gets the
 * drag, and OnDrag and OnEndDrag follow that choice. Until Awake has made forwardDrag, events go
 * to the plain scroll view.
 */
#include "ui/widgets/ScrollRectExt.h"

namespace zelko {

void ScrollRectExt::Awake() {
  platform::ScrollRect::Awake();
  run_.forwardDrag = std::make_unique<ForwardParentDrag>(transform());
  run_.forwardDrag->Vertical = vertical;
  run_.forwardDrag->Horizontal = horizontal;
}

void ScrollRectExt::OnInitializePotentialDrag(platform::PointerEventData& e) {
  if (run_.forwardDrag) run_.forwardDrag->OnInitializePotentialDrag(e);
  // Both sides get this event, because the direction is not known before the drag begins.
  platform::ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollRectExt::OnBeginDrag(platform::PointerEventData& e) {
  if (run_.forwardDrag) {
    run_.forwardDrag->OnBeginDrag(e);
    // Returning here keeps the base class from starting a scroll that the parent is to carry out.
    if (run_.forwardDrag->RouteToParent) return;
  }
  platform::ScrollRect::OnBeginDrag(e);
}

void ScrollRectExt::OnDrag(platform::PointerEventData& e) {
  if (run_.forwardDrag && run_.forwardDrag->RouteToParent) run_.forwardDrag->OnDrag(e);
  else platform::ScrollRect::OnDrag(e);
}

void ScrollRectExt::OnEndDrag(platform::PointerEventData& e) {
  if (run_.forwardDrag && run_.forwardDrag->RouteToParent) run_.forwardDrag->OnEndDrag(e);
  else platform::ScrollRect::OnEndDrag(e);
}

}  // namespace zelko
