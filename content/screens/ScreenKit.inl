#pragma once
#include "content/SceneBuild.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

namespace content::kit {

template <class Scroll>
platform::RectTransform* VerticalScroll(platform::GameObject* parent, float height, Scroll** made) {
  auto* view = Stretch("Scroll", parent);
  // Pivot at the top left: a scroll to an item brings the item to the top.
  platform::RectTransform::Of(view)->set_pivot({0, 1});
  auto* catcher = AddImage(view, "", {0, 0, 0, 0});
  catcher->raycastTarget = true;
  view->AddComponent<platform::RectMask2D>();
  view->SetActive(false);
  auto* scroll = view->AddComponent<Scroll>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = platform::ScrollRect::MovementType::Elastic;
  auto* content = platform::GameObject::Create("Content", view);
  auto* rect = platform::RectTransform::Of(content);
  rect->set_anchorMin({0, 1});
  rect->set_anchorMax({1, 1});
  rect->set_pivot({0, 1});
  rect->set_sizeDelta({0, height});
  rect->set_anchoredPosition({0, 0});
  scroll->content = platform::Ref<platform::RectTransform>(rect);
  view->SetActive(true);
  if (made) *made = scroll;
  return rect;
}

}  // namespace content::kit
