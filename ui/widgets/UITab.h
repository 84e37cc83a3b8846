#pragma once
// A tab bar: tab items under a label container, each linked to a content panel; choosing an item
// deselects the current one and hides its panel, shows the new panel and moves an optional cursor over
// the chosen item in an animation of game time.
#include <string>
#include <vector>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Button;
class ProgressIndicator;
}  // namespace platform

namespace zelko {
class UISwitcher;
}

// A panel a tab item opens; shown and hidden with its object.
class UITabContent : public platform::CopyableComponent {
 public:
  platform::RectTransform* rect();
  void Show(bool show);
  PLATFORM_CLONE_BY_COPY(UITabContent)

 private:
  platform::Ref<platform::RectTransform> _rect;
};

namespace zelko {

class UITabItem : public platform::CopyableComponent {
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<UITabContent> tabContent;
  platform::Ref<platform::ProgressIndicator> progressor;
  platform::Ref<UISwitcher> switcher;
  // Set by the tab bar: focuses this item.
  platform::Event<UITabItem*> onClick;

  bool Selected() const { return selected; }
  // The button is clickable exactly when not selected; the switcher and the indicator show it.
  void set_Selected(bool value);
  // The object name of its panel; "" without one.
  std::string Name() const;
  platform::RectTransform* rect();

  virtual void OnClick();
  // What a click on its button does; navigation uses it.
  void InvokeClick() { OnClick(); }

  // Fills the unset references from its object and below (an authoring aid builders may call).
  virtual void Reset();
  void Start() override;
  PLATFORM_CLONE_BY_COPY(UITabItem)
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  virtual void OnSelectionChanged(bool selected) {}
  bool selected = false;

 private:
  platform::Ref<platform::RectTransform> _rect;
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class UITab : public platform::CopyableComponent {
 public:
  int defaultIndex = 0;
  platform::Ref<platform::RectTransform> labelContainer;
  platform::Ref<platform::RectTransform> contentContainer;
  platform::Ref<platform::RectTransform> cursor;
  // The cursor animation (and the page slide of swipeable pages), in seconds.
  float scrollDuration = 0.5f;
  // Raised by every change of the current item, with the new item.
  platform::Event<UITabItem*> onTabSelected;

  UITabContent* CurrTabContent() const { return currTabContent_.get(); }
  UITabItem* CurrTabItem() const { return currTabItem_.get(); }
  // -1 when the current item is not in the list.
  int CurrTabIndex() const { return currTabIndex_; }

  // The items given at run time, else the active items on the label container's object and below it.
  const std::vector<platform::Ref<UITabItem>>& TabItems();
  // The first item whose Name is `name`, or none.
  UITabItem* TabItem(const std::string& name);
  // None outside the list.
  UITabItem* TabItem(int index);

  virtual void FocusTab(UITabItem* item);
  // Nothing outside the list.
  void FocusTab(int index);
  void FocusTab(const std::string& name);
  // Makes the item current at once; an empty item throws NullReferenceException("TabItem is null").
  virtual void SetFocusTab(UITabItem* item);
  // An item made at run time, with its panel.
  virtual void AddTab(UITabItem* item, UITabContent* content);
  // Reads the items again after the label container changed; the current item stays current.
  virtual void UpdateListTab();
  void PlayCursorAnim(platform::RectTransform* target);

  // Fills the containers from the children "Labels" and "Contents" when unset (an authoring aid).
  virtual void Reset();
  void Awake() override;
  void Start() override;
  void Update() override;
  // Items added at run time may outlive it.
  void OnDestroy() override { run_.itemClicks.clear(); }
  PLATFORM_CLONE_BY_COPY(UITab)
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  int IndexOf(const UITabItem* item);
  // The creation step for one item: deselected, focusing on click, its panel shown only when current.
  void Prepare(UITabItem* item);
  void AddFocusHandler(UITabItem* item);

  platform::Ref<UITabContent> currTabContent_;
  platform::Ref<UITabItem> currTabItem_;
  int currTabIndex_ = -1;
  std::vector<platform::Ref<UITabItem>> _tabItems;

 private:
  struct Cursor {
    platform::Ref<platform::RectTransform> cursorTarget;
    float cursorAnimDt = 0;
    bool cursorTargetUpdate = false;
    platform::Vector2 cursorSize{};
    platform::Vector3 cursorPosition{};
    std::vector<platform::Connection> itemClicks;
  };
  platform::NotCopied<Cursor> run_;
};

}  // namespace zelko
