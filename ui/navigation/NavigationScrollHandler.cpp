/*
 * Links the focus listeners of a list's items to the scrolling of that list. Reset prepares the
 * objects while authoring, and Start collects the content's children again and connects to each
 * listener it finds. An item's event then arrives in DoAction with the rectangle to scroll to.
 */
#include "ui/navigation/NavigationScrollHandler.h"

#include "core/util/RectTransformExt.h"
#include "ui/navigation/BaseNavigationListener.h"

using platform::Ref;
using platform::RectTransform;

void NavigationScrollHandler::CollectChildren() {
  children.clear();
  if (RectTransform* content = contentContainer.get())
    for (const auto& child : content->gameObject()->children()) children.push_back(Ref<platform::GameObject>(child.get()));
}

void NavigationScrollHandler::Start() {
  // Items added to the content after this point are not connected.
  CollectChildren();
  run_.items.clear();
  for (const auto& child : children)
    if (platform::GameObject* object = child.get())
      if (auto* item = object->GetComponent<NavigationScrollFocusItem>())
        run_.items.push_back(item->sceneEvent.Connect([self = Ref<NavigationScrollHandler>(this)](RectTransform* rect) {
          if (NavigationScrollHandler* handler = self.get()) handler->DoAction(rect);
        }));
}

void NavigationScrollHandler::DoAction(RectTransform* rect) {
  if (platform::ScrollRect* scroll = scrollRect.get()) ScrollRectExtensions::SmoothScrollTo(scroll, rect, kScrollDuration);
}

void NavigationScrollHandler::Reset() {
  if (!scrollRect) {
    scrollRect = Ref<platform::ScrollRect>(GetComponent<platform::ScrollRect>());
    // The content is taken over only together with a newly found scroll view; one that was already
    // set leaves contentContainer as it is.
    if (scrollRect) contentContainer = scrollRect->content;
  }
  CollectChildren();
  // An item that already has a focus listener keeps it unchanged, so running Reset again does not
  // add a second one.
  for (const auto& child : children)
    if (platform::GameObject* object = child.get(); object && !object->GetComponent<NavigationScrollFocusItem>())
      object->AddComponent<NavigationScrollFocusItem>()->Reset();
}

void NavigationScrollHandler::RemapReferences(const platform::CloneMap& map) {
  scrollRect = map.Map(scrollRect);
  contentContainer = map.Map(contentContainer);
  for (auto& child : children) child = map.Map(child);
}
