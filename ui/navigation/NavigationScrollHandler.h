#pragma once
// Brings a list item into view when navigation focuses it: every object directly under the list's
// content carries a focus listener whose event scrolls the list, over 0.5 s, to put the item at the
// viewport's top left, within the scrollable range.
#include <vector>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

class NavigationScrollHandler : public platform::CopyableComponent {
 public:
  static constexpr float kScrollDuration = 0.5f;

  platform::Ref<platform::ScrollRect> scrollRect;
  platform::Ref<platform::RectTransform> contentContainer;
  std::vector<platform::Ref<platform::GameObject>> children;

  void DoAction(platform::RectTransform* rect);

  // Fills the scroll view and the content from its object and gives every item a focus listener (an
  // authoring aid).
  void Reset();
  void Start() override;
  void OnDestroy() override { run_.items.clear(); }
  PLATFORM_CLONE_BY_COPY(NavigationScrollHandler)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void CollectChildren();
  struct Run {
    std::vector<platform::Connection> items;
  };
  platform::NotCopied<Run> run_;
};
