/*
 * Shows a stat track in a cell scroller, acting as its own data source. The scroller asks for the
 * cell count, sizes and views by step index; each cell is then bound to its step and drawn. When a
 * cell appears or leaves, the visible views and their bounds are gathered at once, but the fill
 * bar waits for the next frame. Scrolling reuses those stored bounds, and OnScroll stays quiet
 * while the wait is pending. Enabling and disabling connect and drop the scroll listener in pairs.
 */
#include "ui/screens/UIUserProgressorScroller.h"

#include <algorithm>
#include <stdexcept>

#include "definitions/StatProgressAsset.h"
#include "platform/Log.h"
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

void UIUserProgressorScroller::UpdateProgresses() {
  if (groupDetail) return;
  ShownTrack shown = ShownTrack::Resolve(stat, "UIUserProgressorScroller");
  // Nothing is stored unless the track resolved, so groupDetail being set means that steps,
  // distances and current value were filled together.
  if (!shown.detail) return;
  progresses = std::move(shown.steps);
  run_.steps = std::move(shown.stepsToNext);
  group = std::move(shown.group);
  groupDetail = std::move(shown.detail);
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
}

void UIUserProgressorScroller::FocusCurrent(float duration) {
  if (progresses.empty()) return;
  std::vector<int32_t> requirements;
  for (const auto& step : progresses) requirements.push_back(step->requireValue);
  // The requirements follow the order of progresses, so the index found is the data index of the
  // cell.
  JumpToDataIndex(StatProgressFill::CurrentIndex(requirements, currentValue), 0.5f, 0.5f, duration,
                  platform::Ease::OutSine);
}

StatProgressFill UIUserProgressorScroller::Fill() {
  if (!run_.canvasLooked) {
    run_.canvasLooked = true;
    run_.canvas = Ref<platform::Canvas>(GetComponentInParent<platform::Canvas>());
  }
  StatProgressFill fill;
  fill.fillBar = fillBar.get();
  fill.cursor = cursor.get();
  fill.currentValueText = currentValueText.get();
  fill.focusButton = focusButton.get();
  fill.canvas = run_.canvas.get();
  return fill;
}

void UIUserProgressorScroller::UpdateFillBar() {
  // Without visible cells there are no rows to measure the bar against, so it keeps its last
  // state.
  if (visibleViews.empty()) return;
  Fill().Update(visibleViews, currentValue);
}

// Picks the step's own template and falls back to the default one for an index out of range, a
// failed load or a template without UIStatProgress. Size and view requests both go through here,
// so a cell is measured by the same template it is made from.
const UIStatProgress* UIUserProgressorScroller::TemplateOf(int dataIndex) const {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(progresses.size())) return defaultPrefab.get();
  const auto& step = progresses[static_cast<size_t>(dataIndex)];
  if (step->customPrefab) {
    if (platform::GameObject* model = platform::ObjectTemplates::Load(step->customPrefab.name))
      if (auto* node = model->GetComponent<UIStatProgress>()) return node;
    platform::Log::Error("UIUserProgressorScroller: the cell template \"" + step->customPrefab.name + "\" of step " +
                         std::to_string(step->id) + " has no UIStatProgress");
  }
  return defaultPrefab.get();
}

int UIUserProgressorScroller::GetNumberOfCells(platform::CellScroller&) { return static_cast<int>(progresses.size()); }

float UIUserProgressorScroller::GetCellViewSize(platform::CellScroller&, int dataIndex) {
  const UIStatProgress* model = TemplateOf(dataIndex);
  const platform::RectTransform* rect = model ? platform::RectTransform::Of(model->gameObject()) : nullptr;
  // The height is read from the template, before any cell exists; the configured row size stands
  // in when there is no rectangle to measure.
  return rect ? rect->rect().height : settings.defaultRowSize;
}

platform::CellView* UIUserProgressorScroller::GetCellView(platform::CellScroller& scroller, int dataIndex) {
  // The cast is unchecked and relies on TemplateOf handing out UIStatProgress templates and
  // nothing else. The index is not checked either: it must lie within progresses.
  auto* cell = static_cast<UIStatProgress*>(scroller.GetCellView(TemplateOf(dataIndex)));
  if (!cell) return nullptr;
  cell->gameObject()->SetActive(true);
  // Cells are reused, so all step data is replaced before UpdateUI draws from it.
  cell->group = group;
  cell->Detail = progresses[static_cast<size_t>(dataIndex)];
  cell->stepToNext = run_.steps[static_cast<size_t>(dataIndex)];
  cell->UpdateUI();
  return cell;
}

void UIUserProgressorScroller::RebuildVisible() {
  visibleViews.clear();
  for (const auto& shown : ActiveCellViews())
    if (auto* view = dynamic_cast<UIStatProgress*>(shown.get())) visibleViews.push_back(view);
  const StatProgressFill::Marks marks = StatProgressFill::Mark(visibleViews);
  // Bounds are stored because OnScroll runs far more often than cells change and builds its marks
  // from these values.
  maxValue = marks.upper;
  minValue = marks.lower;
  if (marks.minRow && marks.minRow != minView) {
    minView = marks.minRow;
    minHalfStepToNext = marks.minRow->stepToNext / 2;
  }
  if (marks.maxRow && marks.maxRow != maxView) {
    maxView = marks.maxRow;
    maxHalfStepToNext = marks.maxRow->stepToNext / 2;
  }
  // Puts the views in ascending requirement whatever order the scroller lists them in; views with
  // equal requirements keep their relative order.
  std::stable_sort(visibleViews.begin(), visibleViews.end(),
                   [](UIStatProgress* a, UIStatProgress* b) { return a->RequireValue() < b->RequireValue(); });
}

void UIUserProgressorScroller::Refresh() {
  if (!groupDetail) return;
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
  for (UIStatProgress* view : visibleViews)
    if (view) view->UpdateUI();
  OnScroll();
}

void UIUserProgressorScroller::OnScroll() {
  // While a next-frame update is pending, scroll events are dropped; the pending call clears the
  // flag and then runs this method itself.
  if (!fillBar || willUpdateFillBarCorountine) return;
  StatProgressFill::Marks marks;
  marks.upper = maxValue;
  marks.lower = minValue;
  Fill().Test(marks, minHalfStepToNext, maxHalfStepToNext, currentValue, visibleViews);
}

void UIUserProgressorScroller::OnCellVisibilityChanged(platform::CellView& cell) {
  RebuildVisible();
  willUpdateFillBarCorountine = true;
  // Cancelling the earlier wait merges several cell changes in one frame into a single fill bar
  // update.
  run_.nextFrame.Cancel();
  run_.nextFrame = run_.calls.DelayFrames(1, [this] {
    willUpdateFillBarCorountine = false;
    OnScroll();
  });
  auto* view = dynamic_cast<UIStatProgress*>(&cell);
  // Cells that are leaving, have no step or have already played are skipped, so an animation
  // starts when its step first comes into view.
  if (!view || !cell.active || !view->Detail || animateds.count(view->Detail->id)) return;
  animateds[view->Detail->id] = true;
  view->PlayShowAnimation();
}

void UIUserProgressorScroller::Awake() {
  // The delayed calls must be bound to this object before a cell change can schedule one.
  run_.calls.Bind(this);
  if (platform::Button* button = focusButton.get()) {
    button->gameObject()->SetActive(false);
    run_.focus = button->onClick.Connect([self = Ref<UIUserProgressorScroller>(this)] {
      if (UIUserProgressorScroller* me = self.get()) me->FocusCurrent(0.5f);
    });
  }
}

void UIUserProgressorScroller::Start() {
  // The order matters: the source, the visibility listener and the steps are in place before the
  // base Start, so the scroller can ask for its cells and the first ones are reported. Focusing
  // comes last, once the cells can be reached.
  SetSource(this, this);
  run_.visibility = cellViewVisibilityChanged.Connect([this](platform::CellView& cell) { OnCellVisibilityChanged(cell); });
  UpdateProgresses();
  CellScroller::Start();
  run_.started = true;
  FocusCurrent(0);
}

void UIUserProgressorScroller::OnEnable() {
  // Connected on each enable and dropped in OnDisable. Before Start has run, this is all that
  // happens here.
  run_.scroll = onValueChanged.Connect([this](platform::Vector2) { OnScroll(); });
  if (!run_.started || !groupDetail) return;
  currentValue = UserData::Stat(groupDetail->statId).AsInt();
  UpdateFillBar();
  for (UIStatProgress* view : visibleViews)
    if (view) view->UpdateUI();
  FocusCurrent(0);
}

void UIUserProgressorScroller::OnDisable() {
  run_.scroll.Disconnect();
  // The wait for the next frame ends with the object: its flag goes with it.
  run_.nextFrame.Cancel();
  // If it stayed set after the cancelled wait, OnScroll would go on returning early until another
  // cell change scheduled a new one.
  willUpdateFillBarCorountine = false;
}

void UIUserProgressorScroller::RemapReferences(const platform::CloneMap& map) {
  CellScroller::RemapReferences(map);
  currentValueText = map.Map(currentValueText);
  defaultPrefab = map.Map(defaultPrefab);
  fillBar = map.Map(fillBar);
  cursor = map.Map(cursor);
  focusButton = map.Map(focusButton);
  // Views and boundary rows point into the source's cells, and the record of played animations
  // describes its display, so the clone starts with none of them.
  visibleViews.clear();
  minView = maxView = nullptr;
  animateds.clear();
}

}  // namespace zelko
