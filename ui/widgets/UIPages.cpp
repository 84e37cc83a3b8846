/*
 * Slides tab panels sideways, by drag or by choosing an item. Both ways first place the neighbour
 * beside the current panel with UpdateVisibility, then call SmoothChangePage, which switches the
 * current tab at once and starts the moves; a drag that falls short goes to SpringBack instead.
 * Both kinds of slide finish in EndSlide, which lands the panels, hides those no longer current
 * and clears smoothMoving. visibleTabContents lists the panels that move together, and
 * rootPosition is the resting place from which a drag is measured.
 */
#include "ui/widgets/UIPages.h"

#include <algorithm>
#include <cmath>

#include "platform/TweenUI.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

using platform::Ref;
using platform::RectTransform;
using platform::Vector2;

void UIPages::set_VisiblePage(int value) {
  run_.visiblePage = std::clamp(value, 0, static_cast<int>(TabItems().size()));
}

RectTransform* UIPages::CurrentPanelRect() {
  UITabContent* panel = CurrTabContent();
  return panel ? panel->rect() : nullptr;
}

// Puts the current page at its resting place and creates the drag forwarder. Until this has run
// the drag handlers return at once, because they all test the forwarder first.
void UIPages::Settle() {
  if (RectTransform* panel = CurrentPanelRect()) {
    panel->set_anchoredPosition({0, 0});
    CurrTabContent()->Show(true);
  }
  if (UITabItem* item = CurrTabItem()) PlayCursorAnim(item->rect());
  run_.forwardParentDrag = std::make_unique<ForwardParentDrag>(transform());
}

void UIPages::Start() {
  UITab::Start();
  Settle();
  // All pages become reachable here, so a limit given through set_VisiblePage before Start is
  // replaced.
  run_.visiblePage = static_cast<int>(TabItems().size());
}

void UIPages::UpdateListTab() {
  UITab::UpdateListTab();
  if (!CurrTabContent()) return;
  Settle();
}

void UIPages::AddTab(UITabItem* item, UITabContent* content) {
  UITab::AddTab(item, content);
  // Adding a tab also lifts any lower limit: with 3 items and a limit of 2, a fourth tab makes all
  // 4 reachable.
  run_.visiblePage = static_cast<int>(TabItems().size());
}

// In the animated case only the selection changes here. The panels are neither shown nor hidden,
// since the old one must stay on screen while it slides out; EndSlide hides it later.
void UIPages::SetFocusTab(UITabItem* item) {
  if (!playAnimation || !CurrTabContent()) {
    UITab::SetFocusTab(item);
    return;
  }
  if (!item) throw platform::NullReferenceException("TabItem is null");
  if (UITabItem* current = CurrTabItem()) current->set_Selected(false);
  currTabIndex_ = IndexOf(item);
  currTabItem_ = Ref<UITabItem>(item);
  item->set_Selected(true);
  currTabContent_ = item->tabContent;
  onTabSelected.Invoke(item);
}

void UIPages::FocusTab(UITabItem* item) {
  if (run_.smoothMoving) return;
  if (!item) {
    SetFocusTab(nullptr);  // throws
    return;
  }
  const int index = IndexOf(item);
  if (index == CurrTabIndex()) return;
  // An item outside the list has no page beside the others: it is made current at once.
  if (!playAnimation || !CurrTabContent() || index < 0) {
    if (index < 0) UITab::SetFocusTab(item);
    else SetFocusTab(item);
    onPageChanged.Invoke(item);
    return;
  }
  // Going from page 0 to page 2 with a width of 600 gives a count of -2: page 2 is placed at x =
  // 600, directly beside the current page, and both move by -600. Page 1 is never shown.
  const int old = CurrTabIndex();
  RectTransform* panel = CurrentPanelRect();
  run_.pageSize = panel ? panel->rect().width : 0;
  run_.visibleTabContents = {currTabContent_};
  UpdateVisibility(old - index);
  // A target beyond the reachable pages was not placed either, so dropping the list is all the
  // undoing needed.
  if (!SmoothChangePage(index - old, {index < old ? run_.pageSize : -run_.pageSize, 0}))
    run_.visibleTabContents.clear();
}

// Shows the page that lies count places before the current one, on the left for a positive count
// and on the right otherwise. The offset is one width whatever the count, so the two panels touch.
void UIPages::UpdateVisibility(int count) {
  RectTransform* current = CurrentPanelRect();
  if (!current) return;
  const Vector2 p = current->anchoredPosition();
  const float w = current->rect().width;
  const int index = CurrTabIndex() - count;
  const bool left = count >= 1;
  if (left && index < 0) return;
  if (!left && index >= run_.visiblePage) return;
  UITabItem* item = TabItem(index);
  UITabContent* panel = item ? item->tabContent.get() : nullptr;
  if (!panel) return;
  // A panel already taking part keeps its position; placing it again would break its alignment
  // during a drag.
  for (const auto& shown : run_.visibleTabContents)
    if (shown.get() == panel) return;
  if (RectTransform* r = panel->rect()) r->set_anchoredPosition({left ? p.x - w : p.x + w, p.y});
  panel->Show(true);
  run_.visibleTabContents.push_back(Ref<UITabContent>(panel));
}

// Shifts all participating panels by the same amount, which keeps them side by side. The animated
// form also records each destination, so that EndSlide can land a panel whose move was cut short.
void UIPages::MoveVisible(Vector2 delta, bool animated) {
  for (const auto& shown : std::vector<Ref<UITabContent>>(run_.visibleTabContents)) {
    UITabContent* panel = shown.get();
    RectTransform* r = panel ? panel->rect() : nullptr;
    if (!r) continue;
    const Vector2 to = r->anchoredPosition() + delta;
    if (!animated) {
      r->set_anchoredPosition(to);
      continue;
    }
    run_.moves.push_back(platform::UITweens::AnchorPos(*r, to, scrollDuration).SetUpdate(true));
    run_.destinations.emplace_back(Ref<RectTransform>(r), to);
  }
}

bool UIPages::SmoothChangePage(int step, Vector2 delta) {
  const int target = CurrTabIndex() + step;
  if (target < 0 || target > run_.visiblePage - 1) return false;
  UITabItem* item = TabItem(target);
  if (!item) return false;
  // Set before SetFocusTab raises onTabSelected, so a listener that calls FocusTab cannot start a
  // second slide inside this one.
  run_.smoothMoving = true;
  // The target becomes current before the slide ends; EndSlide relies on this to know which panel
  // to keep.
  SetFocusTab(item);
  MoveVisible(delta, true);
  onPageWillChange.Invoke(CurrTabItem());
  run_.endRaisesPageChanged = true;
  // Ends the slide however the call goes: run, or killed early.
  run_.end = platform::Tweens::DelayedCall(scrollDuration, [] {}, true).OnKill([self = Ref<UIPages>(this)] {
    if (UIPages* pages = self.get()) pages->EndSlide(pages->run_.endRaisesPageChanged);
  });
  if (UITabItem* current = CurrTabItem()) PlayCursorAnim(current->rect());
  return true;
}

// Returns the panels by the distance dragged: a page at 45 moves by -45. The current tab never
// changed, so the slide ends without onPageChanged.
void UIPages::SpringBack(Vector2 moved) {
  run_.smoothMoving = true;
  MoveVisible(Vector2{} - moved, true);
  run_.endRaisesPageChanged = false;
  run_.end = platform::Tweens::DelayedCall(scrollDuration, [] {}, true).OnKill([self = Ref<UIPages>(this)] {
    if (UIPages* pages = self.get()) pages->EndSlide(false);
  });
}

void UIPages::EndSlide(bool raisePageChanged) {
  // Makes a repeated call harmless, so the page change is not announced twice.
  if (!run_.smoothMoving) return;
  // A move still running (the end was cut short, or the moves were killed) lands where it was going.
  for (auto& move : std::vector<platform::Tween>(std::move(run_.moves))) move.Kill();
  run_.moves.clear();
  // Comes after the moves are killed, as a running move could overwrite the final position.
  for (const auto& [rect, to] : std::vector<std::pair<Ref<RectTransform>, Vector2>>(std::move(run_.destinations)))
    if (RectTransform* r = rect.get()) r->set_anchoredPosition(to);
  run_.destinations.clear();
  UITabContent* current = CurrTabContent();
  for (const auto& shown : std::vector<Ref<UITabContent>>(run_.visibleTabContents))
    if (UITabContent* panel = shown.get(); panel && panel != current) panel->Show(false);
  run_.visibleTabContents.clear();
  // Cleared before the event, so an onPageChanged listener can start the next slide.
  run_.smoothMoving = false;
  if (raisePageChanged) onPageChanged.Invoke(CurrTabItem());
}

void UIPages::FinishSlideNow() {
  if (!run_.smoothMoving) return;
  // Killing the end call ends the slide.
  platform::Tween end = run_.end;
  // The member is emptied first because the kill handler runs EndSlide, which may lead a listener
  // to store a new end call here.
  run_.end = {};
  if (end.IsActive()) end.Kill();
  else EndSlide(run_.endRaisesPageChanged);
}

// Converts to the panels' own units, so that canvas scaling does not distort drag distances. It
// falls back from the panel's parent to this widget's rectangle, and with neither returns the
// screen point unchanged.
Vector2 UIPages::LocalPoint(Vector2 screen) {
  RectTransform* current = CurrentPanelRect();
  RectTransform* space = current ? current->parentRect() : nullptr;
  if (!space) space = GetComponent<RectTransform>();
  if (!space) return screen;
  const platform::Canvas* canvas = space->canvas();
  const platform::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  const platform::Camera* camera =
      root && root->renderMode != platform::RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
  Vector2 local = screen;
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, screen, camera, local);
  return local;
}

// Tells whether a step would pull past the first or last reachable page. On page 0 at offset -30,
// a dx of 10 is still inside, since the page is only coming back to rest.
bool UIPages::OutOfBounds(float dx) {
  RectTransform* current = CurrentPanelRect();
  if (!current) return false;
  const float offset = current->anchoredPosition().x - run_.rootPosition.x;
  return (dx > 0 && offset >= 0 && CurrTabIndex() == 0) ||
         (dx < 0 && offset <= 0 && CurrTabIndex() == run_.visiblePage - 1);
}

void UIPages::UpdatePosition(float dx) {
  RectTransform* current = CurrentPanelRect();
  if (!current) return;
  float step = (1 - dragDamp) * dx;
  const float offset = current->anchoredPosition().x - run_.rootPosition.x;
  // Away from rest, a step is no longer than the present offset. At offset -5 with dx 40 and
  // damping 0.5, the step of 20 becomes 5, and the page stops exactly at rest.
  if (offset != 0 && std::fabs(step) > std::fabs(offset)) step = std::copysign(std::fabs(offset), step);
  MoveVisible({step, 0}, false);
}

void UIPages::OnInitializePotentialDrag(platform::PointerEventData& e) {
  if (run_.forwardParentDrag) run_.forwardParentDrag->OnInitializePotentialDrag(e);
}

void UIPages::OnBeginDrag(platform::PointerEventData& e) {
  if (!run_.forwardParentDrag) return;
  run_.forwardParentDrag->OnBeginDrag(e);
  if (!dragEnabled || run_.forwardParentDrag->RouteToParent) return;
  RectTransform* current = CurrentPanelRect();
  if (!current) return;
  run_.isOutBound = false;
  run_.rootPosition = current->anchoredPosition();
  run_.pageSize = current->rect().width;
  // Decided once per gesture: a drag begun during a slide stays ignored even if the slide ends
  // before the finger lifts.
  run_.skipDrag = run_.smoothMoving;
  // A drag that begins during a slide leaves the moving panels alone.
  if (!run_.skipDrag) run_.visibleTabContents = {currTabContent_};
  // Starts from the press, so movement made before the drag was recognised counts in the first
  // step.
  run_.lastPosition = LocalPoint(e.pressPosition);
  run_.dragging = !run_.skipDrag;
}

void UIPages::OnDrag(platform::PointerEventData& e) {
  if (!run_.forwardParentDrag) return;
  if (run_.forwardParentDrag->RouteToParent) {
    run_.forwardParentDrag->OnDrag(e);
    return;
  }
  if (!dragEnabled || run_.skipDrag || !run_.dragging) return;
  run_.isOutBound = false;
  const Vector2 position = LocalPoint(e.position);
  const float dx = position.x - run_.lastPosition.x;
  run_.lastPosition = position;
  if (OutOfBounds(dx)) {
    // The rest of the drag belongs to the scroll area above.
    run_.isOutBound = true;
    run_.dragging = false;
    run_.forwardParentDrag->RouteToParent = true;
    // The scroll area gets a begin event, since the drag events that follow are routed to it.
    if (auto* parent = run_.forwardParentDrag->ParentBeginDragHandler()) parent->OnBeginDrag(e);
    return;
  }
  UpdateVisibility(dx >= 0 ? 1 : -1);
  UpdatePosition(dx);
}

void UIPages::OnEndDrag(platform::PointerEventData& e) {
  if (!run_.forwardParentDrag) return;
  if (run_.forwardParentDrag->RouteToParent) {
    run_.forwardParentDrag->OnEndDrag(e);
    return;
  }
  const bool wasDragging = run_.dragging;
  run_.dragging = false;
  if (!dragEnabled || run_.skipDrag || run_.isOutBound || !wasDragging) return;
  RectTransform* current = CurrentPanelRect();
  if (!current) return;
  const Vector2 moved = current->anchoredPosition() - run_.rootPosition;
  // The threshold is tested on the finger's travel, not on the damped page offset. With a width of
  // 600 and a threshold of 0.2, a finger travel of 120 is enough although the page moved about 60.
  const float travel = LocalPoint(e.pressPosition).x - LocalPoint(e.position).x;
  const float ratio = run_.pageSize > 0 ? std::fabs(travel / run_.pageSize) : 0;
  if (ratio >= dragThreshold) {
    const float s = moved.x >= 0 ? 1.0f : -1.0f;
    // Past the reachable pages there is no page to go to: the pages spring back.
    if (SmoothChangePage(static_cast<int>(-s), {s * run_.pageSize - moved.x, -moved.y})) return;
  }
  SpringBack(moved);
}

void UIPages::OnDisable() {
  // A page left half-way would stay there: a slide lands, a drag springs back at once.
  if (run_.smoothMoving) {
    FinishSlideNow();
  } else if (run_.dragging) {
    run_.dragging = false;
    if (RectTransform* current = CurrentPanelRect()) MoveVisible(run_.rootPosition - current->anchoredPosition(), false);
    UITabContent* panel = CurrTabContent();
    for (const auto& shown : std::vector<Ref<UITabContent>>(run_.visibleTabContents))
      if (UITabContent* p = shown.get(); p && p != panel) p->Show(false);
    run_.visibleTabContents.clear();
  }
  // Cleared so that a handover to the scroll area does not outlast the disabling.
  if (run_.forwardParentDrag) run_.forwardParentDrag->RouteToParent = false;
}

void UIPages::RemapReferences(const platform::CloneMap& map) {
  UITab::RemapReferences(map);
  // Cloning copies the members, so without this the copy would call the listeners registered on
  // its source.
  onPageChanged.Clear();
  onPageWillChange.Clear();
}

}  // namespace zelko
