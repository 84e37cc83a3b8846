/*
 * Shows a stat track as recycled rows, each hosting a step node, and keeps a fill bar in line with
 * the rows in view. UpdateProgresses resolves the track once; the base list then asks for holders
 * through CreateHolder and fills them through UpdateHolder, which picks the node for the step.
 * After each frame's layout LateUpdate checks whether the scroll state moved and, with a fill bar,
 * gathers the visible nodes and tests the bar against them. The steps and their distances to the
 * next step are parallel arrays that share the row index.
 */
#include "ui/screens/UIUserProgressorList.h"

#include <algorithm>
#include <stdexcept>

#include "definitions/StatProgressAsset.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "player/UserProgress.h"
#include "ui/screens/UIStatProgress.h"

namespace zelko {

using platform::Ref;

namespace {

// Returns null without a model or container, which callers treat as a row with no node.
UIStatProgress* MakeNode(const UIStatProgress* model, platform::RectTransform* container) {
  if (!model || !container) return nullptr;
  return platform::Instantiate(model, container->gameObject());
}

}  // namespace

// ---- the row ----

std::map<int32_t, bool>& ProgressDetailViewHolder::animateds() {
  // Created on the first call and never cleared here, so closing and reopening a list does not
  // replay the animations.
  static std::map<int32_t, bool> played;
  return played;
}

void ProgressDetailViewHolder::CollectViews() {
  RecycledRow::CollectViews();
  platform::RectTransform* r = root();
  if (!r) return;
  if (platform::Transform* child = r->transform().Find("Container"))
    Container = Ref<platform::RectTransform>(platform::RectTransform::Of(child->gameObject()));
  // A template without a "Container" child still works: nodes are then placed directly under the
  // row's root.
  if (!Container) Container = Ref<platform::RectTransform>(r);
}

void ProgressDetailViewHolder::SetData(std::shared_ptr<StatProgressGroup> group, std::shared_ptr<zelko::ProgressDetail> step) {
  UIUserProgressorList* list = scroller.get();
  if (!step || !list) return;
  UIStatProgress* node = nullptr;
  if (step->customPrefab) {
    // Nodes are kept per template name, so a row recycled between steps with the same template
    // reuses its instance. A failed load leaves the entry empty, and the load is tried again next
    // time.
    Ref<UIStatProgress>& made = progressNodes[step->customPrefab.name];
    if (!made) {
      platform::GameObject* model = platform::ObjectTemplates::Load(step->customPrefab.name);
      UIStatProgress* modelNode = model ? model->GetComponent<UIStatProgress>() : nullptr;
      if (!modelNode)
        platform::Log::Error("ProgressDetailViewHolder: the row template \"" + step->customPrefab.name +
                             "\" of step " + std::to_string(step->id) + " has no UIStatProgress");
      made = Ref<UIStatProgress>(MakeNode(modelNode, Container.get()));
    }
    node = made.get();
  }
  // Reached for steps without a template of their own and for those whose template could not be
  // used; the default node is made on first need.
  if (!node) {
    if (!defaultNode) defaultNode = Ref<UIStatProgress>(MakeNode(list->statProgress.get(), Container.get()));
    node = defaultNode.get();
  }
  // A recycled row may still show the node of its previous step. It is hidden, not destroyed, so
  // it can serve again.
  if (UIStatProgress* previous = UIProgressNode.get(); previous && previous != node)
    previous->gameObject()->SetActive(false);
  ProgressDetail = step;
  UIProgressNode = Ref<UIStatProgress>(node);
  if (!node) return;
  node->gameObject()->SetActive(true);
  // Group and Detail must be in place before UpdateUI, which returns early without them.
  node->group = std::move(group);
  node->Detail = step;
  node->UpdateUI();
  // Keyed by step id, so scrolling a step out of view and back does not play its animation again.
  if (!animateds().count(step->id)) {
    animateds()[step->id] = true;
    node->PlayShowAnimation();
  }
  // Nodes can differ in size between templates, so the row passes on the size of the node now
  // shown and asks to be measured again.
  RequestUpdateSize = true;
  if (platform::RectTransform* rect = node->Rect()) SizeDelta = rect->rect().size();
}

// ---- the list ----

void UIUserProgressorList::UpdateProgresses() {
  // A resolved track is kept, which makes this cheap to call from both Start and OnEnable. If
  // nothing was resolved, the next call tries again.
  if (groupDetail) return;
  ShownTrack shown = ShownTrack::Resolve(stat, "UIUserProgressorList");
  if (!shown.detail) return;
  progresses = std::move(shown.steps);
  run_.steps = std::move(shown.stepsToNext);
  group = std::move(shown.group);
  groupDetail = std::move(shown.detail);
}

void UIUserProgressorList::FocusCurrent(float duration) {
  if (!Initialized() || progresses.empty()) return;
  std::vector<int32_t> requirements;
  // Built in the order of progresses, so the index found is also the row index to scroll to.
  for (const auto& step : progresses) requirements.push_back(step->requireValue);
  const int index = StatProgressFill::CurrentIndex(requirements, currentValue);
  if (duration <= 0) ScrollTo(index, 0.5f, focusInset);
  else SmoothScrollTo(index, duration, 0.5f, focusInset);
}

platform::Canvas* UIUserProgressorList::CanvasAbove() {
  // Remembers that the search took place, so a list with no canvas above it does not search again
  // for each fill.
  if (!run_.canvasLooked) {
    run_.canvasLooked = true;
    run_.canvas = Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>());
  }
  return run_.canvas.get();
}

// Assembled anew for each use from the current references; the object holds plain pointers and is
// not stored.
StatProgressFill UIUserProgressorList::Fill() {
  StatProgressFill fill;
  fill.fillBar = fillBar.get();
  fill.cursor = cursor.get();
  fill.currentValueText = currentValueText.get();
  fill.focusButton = focusButton.get();
  fill.canvas = CanvasAbove();
  return fill;
}

void UIUserProgressorList::UpdateFillBar() { Fill().Update(visibleItems, currentValue); }

void UIUserProgressorList::Awake() {
  if (UIStatProgress* model = statProgress.get())
    if (model->transform().parent()) model->gameObject()->SetActive(false);
  if (platform::Button* button = focusButton.get()) {
    button->gameObject()->SetActive(false);
    run_.focus = button->onClick.Connect([self = Ref<UIUserProgressorList>(this)] {
      if (UIUserProgressorList* me = self.get()) me->FocusCurrent(0.5f);
    });
  }
}

void UIUserProgressorList::Start() {
  // Rows take their node's size in the second pass.
  parameters.measureRows = true;
  RecycledListView::Start();
  UpdateProgresses();
  // The row count comes from the resolved steps, so this must follow UpdateProgresses, and
  // focusing needs the rows to exist.
  ResetRows(static_cast<int>(progresses.size()));
  FocusCurrent(0);
}

void UIUserProgressorList::OnEnable() {
  UpdateProgresses();
  // Before the list is initialised there are no rows to refresh; Start does the first build and
  // focus.
  if (!Initialized() || !groupDetail) return;
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
  UpdateFillBar();
  for (UIStatProgress* node : visibleItems)
    if (node) node->UpdateUI();
  FocusCurrent(0);
}

void UIUserProgressorList::Refresh() {
  if (!groupDetail) return;
  // Goes through the holders because visibleItems is filled only when there is a fill bar.
  for (const auto& holder : VisibleHolders())
    if (UIStatProgress* node = holder->UIProgressNode.get()) node->UpdateUI();
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
  if (fillBar) OnScrollPositionChanged();
}

void UIUserProgressorList::LateUpdate() {
  RecycledListView::LateUpdate();
  // The list reports its position after its rows have followed it.
  const float position = ScrollPosition() + ContentLength() * 1e-3f + static_cast<float>(VisibleHolderCount()) * 1e-7f;
  if (position == run_.lastPosition) return;
  run_.lastPosition = position;
  if (fillBar) OnScrollPositionChanged();
}

void UIUserProgressorList::OnScrollPositionChanged() {
  if (!groupDetail) return;
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
  visibleItems.clear();
  // Kept parallel to visibleItems, so a node returned by Mark can be traced back to its holder.
  // Holders without a node are left out of both.
  std::vector<ProgressDetailViewHolder*> rows;
  for (const auto& holder : VisibleHolders()) {
    if (UIStatProgress* node = holder->UIProgressNode.get()) {
      visibleItems.push_back(node);
      rows.push_back(holder.get());
    }
  }
  // Hidden first, so a cursor left from an earlier pass does not linger; after this, Test is the
  // one call here that is given the cursor.
  if (platform::RectTransform* marker = cursor.get()) marker->gameObject()->SetActive(false);
  const StatProgressFill::Marks marks = StatProgressFill::Mark(visibleItems);
  const auto rowOf = [&](UIStatProgress* node) -> ProgressDetailViewHolder* {
    for (size_t i = 0; i < visibleItems.size(); ++i)
      if (visibleItems[i] == node) return rows[i];
    return nullptr;
  };
  if (ProgressDetailViewHolder* row = rowOf(marks.minRow); row && row != minView) {
    minView = row;
    // Half the distance to the next requirement: with steps at 100 and 160 this is 30. The last
    // step has distance 0, so its half is 0 too.
    minHalfStepToNext = marks.minRow->stepToNext / 2;
  }
  if (ProgressDetailViewHolder* row = rowOf(marks.maxRow); row && row != maxView) {
    maxView = row;
    maxHalfStepToNext = marks.maxRow->stepToNext / 2;
  }
  Fill().Test(marks, minHalfStepToNext, maxHalfStepToNext, currentValue, visibleItems);
}

ProgressDetailViewHolder* UIUserProgressorList::CreateHolder(int index) {
  platform::RectTransform* c = content.get();
  auto* holder = new ProgressDetailViewHolder();
  // The back reference must be set before the holder is filled, as its SetData returns early
  // without the list.
  holder->scroller = Ref<UIUserProgressorList>(this);
  holder->verticalList = parameters.verticalLayout;
  holder->Init(parameters.rowTemplate.get(), c ? c->gameObject() : gameObject(), index);
  return holder;
}

void UIUserProgressorList::UpdateHolder(ProgressDetailViewHolder& holder) {
  const int i = holder.itemIndex;
  // An index outside the steps is ignored, which protects both lookups below.
  if (i < 0 || i >= static_cast<int>(progresses.size())) return;
  holder.SetData(group, progresses[static_cast<size_t>(i)]);
  // Comes after SetData because that call chooses the node, and a row may switch nodes between
  // steps.
  if (UIStatProgress* node = holder.UIProgressNode.get()) node->stepToNext = run_.steps[static_cast<size_t>(i)];
}

void UIUserProgressorList::RemapReferences(const platform::CloneMap& map) {
  RecycledListView::RemapReferences(map);
  currentValueText = map.Map(currentValueText);
  statProgress = map.Map(statProgress);
  fillBar = map.Map(fillBar);
  cursor = map.Map(cursor);
  focusButton = map.Map(focusButton);
  // These are plain pointers to the source list's rows, so the clone must drop them and gather its
  // own.
  visibleItems.clear();
  minView = maxView = nullptr;
}

}  // namespace zelko
