/*
 * Places a fill bar and its cursor beside a list of step rows so that they end at the player's
 * value. Resolve prepares a track's steps sorted by requirement, with the gap from each to the
 * next. Mark then reduces the visible rows to a lower and an upper bound, and Test uses these to
 * choose an empty bar, a full bar or a call to Update. Update finds the end point in the anchor
 * row's space, carries it through world and screen space into the bar's space, and turns it into a
 * fill fraction. Only horizontal and vertical fills are supported.
 */
#include "ui/screens/StatProgressFill.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/util/StringExt.h"
#include "definitions/StatProgressAsset.h"
#include "platform/Log.h"
#include "player/UserProgress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/screens/UIStatProgress.h"

namespace zelko {

using platform::Image;
using platform::Vector2;

namespace {

const char* MethodName(Image::FillMethod method) {
  switch (method) {
    case Image::FillMethod::Horizontal: return "Horizontal";
    case Image::FillMethod::Vertical: return "Vertical";
    case Image::FillMethod::Radial90: return "Radial90";
    case Image::FillMethod::Radial180: return "Radial180";
    case Image::FillMethod::Radial360: return "Radial360";
  }
  return "Unknown";
}

// Being noreturn, it lets GetFillPos end in its default case without a return value.
[[noreturn]] void Unsupported(Image::FillMethod method) {
  throw std::invalid_argument(StringExt::Format("Fill Method {0} is not supported!!", MethodName(method)));
}

float StepOf(const UIStatProgress& node) { return node.stepToNext; }

// Nulls go first because the comparison dereferences both nodes. Rows with equal requirements keep
// the order they came in.
void SortByRequirement(std::vector<UIStatProgress*>& nodes) {
  std::erase(nodes, nullptr);
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](UIStatProgress* a, UIStatProgress* b) { return a->RequireValue() < b->RequireValue(); });
}

void Show(platform::Button* button, bool on) {
  if (button) button->gameObject()->SetActive(on);
}

}  // namespace

// Without a track the result is wholly empty. Without a player record the detail and steps are
// still filled and only group stays null, so callers must check the two separately.
ShownTrack ShownTrack::Resolve(int32_t stat, const char* owner) {
  if (stat == -1) throw std::invalid_argument("Stat == -1");
  ShownTrack shown;
  auto track = StatProgressAsset::Ins()->FindGroup(stat);
  if (!track) {
    platform::Log::Error(std::string(owner) + ": there is no stat progress track " + std::to_string(stat));
    return shown;
  }
  // One link is followed, not a chain. The player's record below is then looked up by the linked
  // track's id, not by that of the stat's own track.
  if (auto linked = track->LinkedGroup()) track = linked;
  // Null steps are left out here because the sort and StepsToNext dereference every entry.
  for (const auto& step : track->progresses)
    if (step) shown.steps.push_back(step);
  std::stable_sort(shown.steps.begin(), shown.steps.end(),
                   [](const auto& a, const auto& b) { return a->requireValue < b->requireValue; });
  // Has to follow the sort: the gaps are taken between neighbours and share their index with
  // steps.
  shown.stepsToNext = StatProgressFill::StepsToNext(shown.steps);
  UserProgress* player = UserProgress::Ins();
  shown.group = player ? player->FindGroup(track->id) : nullptr;
  if (!shown.group)
    platform::Log::Error(std::string(owner) + ": the player has no record of track " + std::to_string(track->id));
  shown.detail = track;
  return shown;
}

// Without a usable node the marks keep their defaults, and a lower mark of INT32_MAX leads Test to
// the empty bar for ordinary values.
StatProgressFill::Marks StatProgressFill::Mark(const std::vector<UIStatProgress*>& nodes) {
  Marks m;
  for (UIStatProgress* node : nodes) {
    if (!node || !node->Detail) continue;
    const int32_t require = node->RequireValue();
    // The mark already includes the earlier row's step. With a step of 10, a row at 10 sets it to
    // 20; a following row at 20 leaves it alone, while one at 30 moves it.
    if (require > m.upper) {
      m.upper = require + static_cast<int32_t>(StepOf(*node));
      m.maxRow = node;
    }
    if (require < m.lower) {
      m.lower = require;
      m.minRow = node;
    }
  }
  return m;
}

// The half steps widen the range in which the bar is drawn over the rows. With a lower mark of 100
// and a half step of 25, value 74 gives an empty bar and 75 goes to Update; with an upper mark of
// 300 and a half step of 50, 350 still goes to Update and 351 gives a full bar.
void StatProgressFill::Test(const Marks& marks, float minHalfStepToNext, float maxHalfStepToNext, int32_t value,
                            std::vector<UIStatProgress*> visible) const {
  const auto v = static_cast<float>(value);
  if (static_cast<float>(marks.lower) - minHalfStepToNext > v) {
    if (fillBar) fillBar->set_fillAmount(0);
    Show(focusButton, true);
    if (cursor) cursor->gameObject()->SetActive(false);
  } else if (v > maxHalfStepToNext + static_cast<float>(marks.upper)) {
    if (fillBar) fillBar->set_fillAmount(1);
    Show(focusButton, true);
    if (cursor) cursor->gameObject()->SetActive(false);
  } else {
    Update(std::move(visible), value);
    Show(focusButton, false);
  }
}

void StatProgressFill::Update(std::vector<UIStatProgress*> visible, int32_t value) const {
  SortByRequirement(visible);
  if (visible.empty() || !fillBar) return;
  // The size serves as "no anchor yet", since it is not a valid index.
  size_t anchorAt = visible.size();
  // The last row reached wins, so the sort above is required.
  for (size_t i = 0; i < visible.size(); ++i)
    if (visible[i]->RequireValue() <= value) anchorAt = i;
  // The value lies below every visible row: the first row becomes the anchor and the distance
  // passed on is negative, which puts the end before that row's pivot.
  if (anchorAt == visible.size()) {
    for (size_t i = 0; i < visible.size(); ++i)
      if (visible[i]->RequireValue() > value) {
        anchorAt = i;
        break;
      }
  }
  UIStatProgress* anchor = visible[anchorAt];
  UIStatProgress* next = anchorAt + 1 < visible.size() ? visible[anchorAt + 1] : nullptr;
  const Vector2 offset =
      UpdateLocalPosition(*fillBar, *anchor, next, static_cast<float>(value - anchor->RequireValue()));

  platform::RectTransform* barRect = platform::RectTransform::Of(fillBar->gameObject());
  const platform::Vector3 world = anchor->transform().TransformPoint({offset.x, offset.y, 0});
  platform::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  // An overlay canvas is projected without a camera. Both conversions below must get the same one,
  // or the point would not come back to the same place.
  const platform::Camera* camera =
      root && root->renderMode != platform::RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
  const Vector2 screen = platform::RectTransformUtility::WorldToScreenPoint(camera, world);
  Vector2 local;
  // On failure the bar, text and cursor keep what they showed.
  if (!platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(barRect, screen, camera, local)) return;
  const float position = GetFillPos(*fillBar, local);
  const platform::Rect r = barRect->rect();
  const bool vertical = fillBar->fillMethod == Image::FillMethod::Vertical;
  const float length = vertical ? r.height : r.width;
  fillBar->set_fillAmount(length > 0 ? position / length : 0);
  if (currentValueText) currentValueText->set_text(std::to_string(value));
  if (cursor) {
    cursor->gameObject()->SetActive(true);
    // Only the coordinate along the bar changes; the other keeps its layout value.
    Vector2 at = cursor->anchoredPosition();
    if (vertical) at.y = local.y;
    else at.x = local.x;
    cursor->set_anchoredPosition(at);
  }
}

// The first half of a step is measured in the anchor's size and the rest in the next row's, so
// rows of different sizes join at their shared edge. With step 100, sizes 60 and 80 and d = 70, a
// is 50 and b is 20, giving (50 * 60 + 20 * 80) / 100 = 46. A negative d stays wholly in a.
Vector2 StatProgressFill::UpdateLocalPosition(const Image& bar, UIStatProgress& anchor, UIStatProgress* next,
                                              float d) {
  if (bar.fillMethod != Image::FillMethod::Horizontal && bar.fillMethod != Image::FillMethod::Vertical)
    Unsupported(bar.fillMethod);
  const float step = StepOf(anchor);
  // The last step has no gap to a next one: the fill ends at the anchor's pivot, and the division
  // below is avoided.
  if (step == 0) return {0, 0};
  const float half = step / 2;
  const float a = std::min(half, d);
  const float b = std::max(0.0f, d - half);
  const bool vertical = bar.fillMethod == Image::FillMethod::Vertical;
  const auto sizeOf = [vertical](UIStatProgress& node) {
    platform::RectTransform* rect = node.Rect();
    if (!rect) return 0.0f;
    return vertical ? rect->rect().height : rect->rect().width;
  };
  const float s1 = sizeOf(anchor);
  // Without a visible next row, the anchor's own size stands in for it.
  const float s2 = next ? sizeOf(*next) : s1;
  float along = (a * s1 + b * s2) / step;
  // Origin 1: the fill starts at the right, or at the top.
  if (bar.fillOrigin == 1) along = -along;
  return vertical ? Vector2{0, along} : Vector2{along, 0};
}

// The point is relative to the pivot, so the pivot's distance from the starting edge is added. For
// width 200, pivot 0.25 and x = 30, origin 0 gives 30 + 50 = 80 and origin 1 gives 150 - 30 = 120.
float StatProgressFill::GetFillPos(const Image& bar, Vector2 point) {
  const platform::RectTransform* rect = platform::RectTransform::Of(bar.gameObject());
  const platform::Rect r = rect ? rect->rect() : platform::Rect{};
  const Vector2 pivot = rect ? rect->pivot() : Vector2{0.5f, 0.5f};
  switch (bar.fillMethod) {
    case Image::FillMethod::Horizontal:
      // From the edge the fill starts at: the left, or the right.
      return bar.fillOrigin == 1 ? r.width * (1 - pivot.x) - point.x : point.x + r.width * pivot.x;
    case Image::FillMethod::Vertical:
      return bar.fillOrigin == 1 ? r.height * (1 - pivot.y) - point.y : point.y + r.height * pivot.y;
    default:
      Unsupported(bar.fillMethod);
  }
}

// Requirements 10, 25 and 60 give 15, 35 and 0. Testing i + 1 against the size keeps an empty list
// from wrapping around.
std::vector<float> StatProgressFill::StepsToNext(const std::vector<std::shared_ptr<ProgressDetail>>& sorted) {
  std::vector<float> steps(sorted.size(), 0.0f);
  for (size_t i = 0; i + 1 < sorted.size(); ++i)
    steps[i] = static_cast<float>(sorted[i + 1]->requireValue - sorted[i]->requireValue);
  return steps;
}

// Expects ascending requirements. For 10, 20, 30 the value 25 gives 1, and 5 gives 0 just as 10
// does. An empty list also gives 0, which is then no valid index.
int StatProgressFill::CurrentIndex(const std::vector<int32_t>& requirements, int32_t value) {
  int index = 0;
  for (size_t i = 0; i < requirements.size(); ++i)
    if (requirements[i] <= value) index = static_cast<int>(i);
  return index;
}

}  // namespace zelko
