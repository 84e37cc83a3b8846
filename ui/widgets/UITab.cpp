/*
 * Runs a tab bar around one current item. Awake puts the items in a known state and connects their
 * clicks, Start picks the default, and from then on clicks and code reach SetFocusTab, which swaps
 * item and panel, raises the event and starts the cursor. Update then moves the cursor frame by
 * frame. The item list is filled lazily by TabItems, which the lookups go through.
 */
#include "ui/widgets/UITab.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/ProgressIndicator.h"
#include "ui/widgets/UISwitcher.h"

using platform::Ref;
using platform::RectTransform;

// ---- UITabContent ----

RectTransform* UITabContent::rect() {
  if (!_rect) _rect = Ref<RectTransform>(GetComponent<RectTransform>());
  return _rect.get();
}

void UITabContent::Show(bool show) {
  if (auto* object = gameObject()) object->SetActive(show);
}

namespace zelko {

// ---- UITabItem ----

void UITabItem::set_Selected(bool value) {
  // Does not skip an unchanged value: Prepare counts on this to bring the button, switcher and
  // indicator into line with the flag. OnSelectionChanged may therefore run without a change.
  selected = value;
  if (platform::Button* b = button.get()) b->set_interactable(!value);
  if (UISwitcher* s = switcher.get()) s->set_On(value);
  if (platform::ProgressIndicator* p = progressor.get()) p->set_value(value ? 1.0f : 0.0f);
  OnSelectionChanged(value);
}

std::string UITabItem::Name() const {
  UITabContent* content = tabContent.get();
  return content && content->gameObject() ? content->gameObject()->name() : std::string();
}

RectTransform* UITabItem::rect() {
  if (!_rect) _rect = Ref<RectTransform>(GetComponent<RectTransform>());
  return _rect.get();
}

void UITabItem::OnClick() {
  if (!onClick.Empty()) onClick.Invoke(this);
}

void UITabItem::Reset() {
  if (!button) button = Ref<platform::Button>(GetComponentInChildren<platform::Button>(true));
  if (!progressor) progressor = Ref<platform::ProgressIndicator>(GetComponentInChildren<platform::ProgressIndicator>(true));
  if (!switcher) switcher = Ref<UISwitcher>(GetComponentInChildren<UISwitcher>(true));
}

void UITabItem::Start() {
  if (platform::Button* b = button.get())
    run_.click = b->onClick.Connect([self = Ref<UITabItem>(this)] {
      if (UITabItem* item = self.get()) item->OnClick();
    });
}

void UITabItem::RemapReferences(const platform::CloneMap& map) {
  button = map.Map(button);
  tabContent = map.Map(tabContent);
  progressor = map.Map(progressor);
  switcher = map.Map(switcher);
  onClick.Clear();
  // The cached reference would still point at the original's transform; once empty, rect() looks
  // up the copy's own.
  _rect.reset();
}

// ---- UITab ----

const std::vector<Ref<UITabItem>>& UITab::TabItems() {
  // May shrink or refill the list, so a reference or index from an earlier call can be out of
  // date. The label container is read only while no live item is listed.
  std::erase_if(_tabItems, [](const Ref<UITabItem>& item) { return !item; });
  if (!_tabItems.empty()) return _tabItems;
  if (RectTransform* labels = labelContainer.get())
    for (UITabItem* item : labels->gameObject()->GetComponentsInChildren<UITabItem>(false))
      _tabItems.push_back(Ref<UITabItem>(item));
  return _tabItems;
}

UITabItem* UITab::TabItem(const std::string& name) {
  for (const auto& item : TabItems())
    if (item && item->Name() == name) return item.get();
  return nullptr;
}

UITabItem* UITab::TabItem(int index) {
  const auto& items = TabItems();
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<size_t>(index)].get();
}

int UITab::IndexOf(const UITabItem* item) {
  const auto& items = TabItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item && item) return static_cast<int>(i);
  return -1;
}

void UITab::FocusTab(UITabItem* item) { SetFocusTab(item); }

void UITab::FocusTab(int index) {
  if (index < 0 || index >= static_cast<int>(TabItems().size())) return;
  FocusTab(TabItems()[static_cast<size_t>(index)].get());
}

// An unknown name becomes a null item, and SetFocusTab throws on that, whereas an index out of
// range is ignored.
void UITab::FocusTab(const std::string& name) { FocusTab(TabItem(name)); }

void UITab::SetFocusTab(UITabItem* item) {
  if (!item) throw platform::NullReferenceException("TabItem is null");
  if (item == currTabItem_.get()) return;
  if (UITabItem* current = currTabItem_.get()) current->set_Selected(false);
  // The old panel is hidden before the new one is shown, so two items that share a panel still
  // leave it visible.
  if (UITabContent* panel = currTabContent_.get()) panel->Show(false);
  currTabIndex_ = IndexOf(item);
  currTabItem_ = Ref<UITabItem>(item);
  item->set_Selected(true);
  currTabContent_ = item->tabContent;
  if (UITabContent* panel = currTabContent_.get()) panel->Show(true);
  // Raised once the item, index and panel are updated, so a handler reads the new state from the
  // Curr getters.
  onTabSelected.Invoke(item);
  PlayCursorAnim(item->rect());
}

void UITab::AddFocusHandler(UITabItem* item) {
  run_.itemClicks.push_back(item->onClick.Connect([self = Ref<UITab>(this), target = Ref<UITabItem>(item)](UITabItem*) {
    UITab* tab = self.get();
    if (UITabItem* focused = target.get(); tab && focused) tab->FocusTab(focused);
  }));
}

void UITab::Prepare(UITabItem* item) {
  item->set_Selected(false);
  AddFocusHandler(item);
  if (UITabContent* panel = item->tabContent.get()) {
    const bool current = panel == currTabContent_.get();
    // Before anything has been focused there is no current panel, so the item's panel is hidden;
    // on a later re-read the item that owns the current panel is selected again.
    item->set_Selected(current);
    if (!current) panel->Show(false);
  }
}

void UITab::AddTab(UITabItem* item, UITabContent* content) {
  if (!item) return;
  item->tabContent = Ref<UITabContent>(content);
  item->set_Selected(false);
  AddFocusHandler(item);
  if (content) content->Show(false);
  // Called for its side effect. An empty list is filled from the label container first; otherwise
  // the pushed item would make the list look complete and the container's items would be left out.
  TabItems();
  _tabItems.push_back(Ref<UITabItem>(item));
}

void UITab::UpdateListTab() {
  _tabItems.clear();
  // A copy, because Prepare runs overridable code that could call TabItems and change the list
  // during the loop.
  const std::vector<Ref<UITabItem>> items = TabItems();
  for (const auto& item : items)
    if (UITabItem* i = item.get()) Prepare(i);
  currTabIndex_ = IndexOf(currTabItem_.get());
}

void UITab::PlayCursorAnim(RectTransform* target) {
  RectTransform* c = cursor.get();
  if (!c) return;
  run_.cursorTarget = Ref<RectTransform>(target);
  run_.cursorAnimDt = 0;
  run_.cursorTargetUpdate = true;
  // The start is wherever the cursor is now, so a new choice in mid-animation continues from there
  // without a jump.
  run_.cursorSize = c->rect().size();
  run_.cursorPosition = c->position();
}

void UITab::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!labelContainer)
    if (platform::Transform* t = object->transform().Find("Labels"))
      labelContainer = Ref<RectTransform>(t->gameObject()->GetComponent<RectTransform>());
  if (!contentContainer)
    if (platform::Transform* t = object->transform().Find("Contents"))
      contentContainer = Ref<RectTransform>(t->gameObject()->GetComponent<RectTransform>());
}

void UITab::Awake() {
  const std::vector<Ref<UITabItem>> items = TabItems();
  for (const auto& item : items)
    if (UITabItem* i = item.get()) Prepare(i);
}

void UITab::Start() {
  // A panel focused before Start keeps its place and defaultIndex is ignored.
  if (currTabContent_) return;
  UITabItem* item = TabItem(defaultIndex);
  if (!item) {
    platform::Log::Error("UITab " + gameObject()->name() + ": no tab item at the default index " +
                         std::to_string(defaultIndex));
    return;
  }
  SetFocusTab(item);
}

namespace {

void SetSize(RectTransform& rect, platform::Vector2 size) {
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

}  // namespace

void UITab::Update() {
  RectTransform* c = cursor.get();
  RectTransform* target = run_.cursorTarget.get();
  if (!c || !target) return;
  const platform::Vector2 targetSize = target->rect().size();
  const platform::Vector3 targetPosition = target->position();
  if (!run_.cursorTargetUpdate) {
    // Keeps following the item.
    SetSize(*c, targetSize);
    c->transform().set_position(targetPosition);
    return;
  }
  run_.cursorAnimDt += platform::Time::deltaTime();
  run_.cursorTargetUpdate = run_.cursorAnimDt < scrollDuration;
  // With scrollDuration 0.5 and 0.1 seconds passed, t is 0.2, a fifth of the way. The clamp makes
  // the last step land exactly on the item, and a duration of zero goes straight to 1 without
  // dividing.
  const float t = scrollDuration > 0 ? std::clamp(run_.cursorAnimDt / scrollDuration, 0.0f, 1.0f) : 1.0f;
  SetSize(*c, run_.cursorSize + (targetSize - run_.cursorSize) * t);
  c->transform().set_position(run_.cursorPosition + (targetPosition - run_.cursorPosition) * t);
}

void UITab::RemapReferences(const platform::CloneMap& map) {
  labelContainer = map.Map(labelContainer);
  contentContainer = map.Map(contentContainer);
  cursor = map.Map(cursor);
  onTabSelected.Clear();
  for (auto& item : _tabItems) item = map.Map(item);
  currTabContent_ = map.Map(currTabContent_);
  currTabItem_ = map.Map(currTabItem_);
}

}  // namespace zelko
