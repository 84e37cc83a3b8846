/*
 * Drives a compact level bar from the player's stats. Start finds the track for the stat, sets the
 * first range and watches the track's two stats; notifications then lead to UpdateProgress when
 * autoUpdate is on. A change within a level just moves the values, while a change of level runs
 * the bar to the end of its old range and leaves the rest to a delayed ChangeLevel. lastValue, the
 * level on display, ties these steps together: ranges, tick lines and linked steps are looked up
 * by it.
 */
#include "ui/screens/UIUserProgressor.h"

#include <string>

#include "definitions/StatProgressAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

namespace {
int32_t StatInt(int32_t id) { return UserData::Stat(id).AsInt(); }
}  // namespace

// Both bounds go in before the value, so the value is set against the new range and not the old
// one.
void UIUserProgressor::SetRange(platform::ProgressIndicator& indicator, const Range& range, float value) {
  indicator.set_maxValue(range.max);
  indicator.set_minValue(range.min);
  indicator.set_value(value);
}

void UIUserProgressor::Start() {
  // Set before the early returns below, so a second Start does nothing even if the first one found
  // no stat, track or bar.
  if (run_.started) return;
  run_.started = true;
  run_.calls.Bind(this);
  if (stat == -1) return;
  lastValue = StatInt(stat);
  progressGroup = StatProgressAsset::Ins()->FindGroupByStat(stat);
  platform::ProgressIndicator* bar = progressor.get();
  if (!progressGroup || !bar) return;
  const Range range = progressGroup->GetRange(lastValue);
  SetRange(*bar, range, static_cast<float>(lastValue));
  // An active track buffers the level stat itself, other types buffer the progress stat. An id of
  // -1 means no buffer, and the second indicator is then left alone.
  bufferStat = progressGroup->type == StatProgressType::Active ? progressGroup->bufferedStatId
                                                                : progressGroup->bufferedProgressId;
  if (bufferStat == -1) {
    useBuffer = false;
  } else {
    // From here on useBuffer also guarantees that bufferProgressor was present, which is why later
    // code dereferences it without a check.
    useBuffer = static_cast<bool>(bufferProgressor);
    if (useBuffer) SetRange(*bufferProgressor, range, static_cast<float>(StatInt(bufferStat)));
  }
  // OnNotify ignores changes while autoUpdate is off, so this call draws the first state and later
  // ones need UpdateProgress called from outside.
  if (!autoUpdate) UpdateProgress();
  if (UserData* profile = UserData::Ins())
    run_.watch = ConnectObserver(*profile, this,
                                 {std::to_string(progressGroup->statId), std::to_string(progressGroup->progressId)});
}

void UIUserProgressor::OnNotify(IObservable*, const std::vector<std::string>&) {
  if (autoUpdate) UpdateProgress();
}

void UIUserProgressor::UpdateProgress() {
  if (!progressGroup) return;
  if (progressGroup->accumulatable) UpdateAccumulatedProgress();
  UpdateReward();
}

void UIUserProgressor::UpdateAccumulatedProgress() {
  platform::ProgressIndicator* bar = progressor.get();
  if (!progressGroup || !bar) return;
  const int32_t level = StatInt(progressGroup->statId);
  const int32_t progress = StatInt(progressGroup->progressId);
  // Same level: the range still holds, so the values and lines are all that need to move.
  if (level == lastValue) {
    bar->set_value(static_cast<float>(progress));
    UpdateLines();
    if (useBuffer) bufferProgressor->set_value(static_cast<float>(StatInt(bufferStat)));
    return;
  }
  // A change from level 3 to 4 fills the bar to the maximum of level 3, waits, then starts at the
  // minimum of level 4 and moves to the new progress. A fall does the reverse: down to the old
  // minimum, then in from the new maximum.
  const bool rose = level > lastValue;
  // Runs out to the end of the old range first; the new range follows once that move is done.
  bar->set_value(rose ? bar->maxValue() : bar->minValue());
  // Stored before the wait because ChangeLevel takes its range, text and lines from it.
  lastValue = level;
  // The wait matches the indicator's own animation; without animation there is nothing to wait for
  // and it is 0.
  const float wait = bar->animateValue ? bar->animationDuration : 0;
  run_.calls.DelayRealtime(wait, [this, rose, progress] { ChangeLevel(rose, progress); });
}

void UIUserProgressor::ChangeLevel(bool rose, int32_t progress) {
  platform::ProgressIndicator* bar = progressor.get();
  // Checked again because this runs after a delay, when the indicator may no longer be there.
  if (!bar || !progressGroup) return;
  const Range range = progressGroup->GetRange(lastValue);
  bar->set_maxValue(range.max);
  bar->set_minValue(range.min);
  // Puts the bar at the edge where it enters the new range, so the next call moves it from there
  // to the progress.
  bar->SetValue(rose ? range.min : range.max, true);
  bar->set_value(static_cast<float>(progress));
  SetTargetText(std::to_string(lastValue));
  UpdateLines();
  if (useBuffer) SetRange(*bufferProgressor, range, static_cast<float>(StatInt(bufferStat)));
}

void UIUserProgressor::SetTargetText(const std::string& text) {
  if (platform::Text* label = target.get()) label->set_text(LocalizedText(prefix) + text + LocalizedText(suffix));
}

bool UIUserProgressor::Vertical() const {
  // The image assigned on the target is preferred, then an Image component beside it. With
  // neither, the layout counts as horizontal.
  const platform::ProgressTargetImage* shown = targetImage.get();
  const platform::Image* image = shown ? (shown->image ? shown->image.get() : shown->GetComponent<platform::Image>())
                                       : nullptr;
  return image && image->fillMethod == platform::Image::FillMethod::Vertical;
}

void UIUserProgressor::UpdateLines() {
  platform::RectTransform* container = lineContainer.get();
  if (!container || !progressGroup) return;
  // With a buffer, the cursor follows the buffered value instead of the progress stat.
  const int32_t v = useBuffer ? StatInt(bufferStat) : StatInt(progressGroup->progressId);
  std::vector<platform::RectTransform*> lines;
  // The search includes inactive children, so lines hidden by an earlier pass are found and reused
  // instead of being cloned again.
  for (auto* rect : container->gameObject()->GetComponentsInChildren<platform::RectTransform>(true))
    if (rect != container) lines.push_back(rect);
  for (auto* line : lines) line->gameObject()->SetActive(false);
  const auto steps = progressGroup->FindLinkedProgresses(lastValue);
  if (!steps) return;
  const auto& list = *steps;
  // Index of the first step still ahead, or -1 if all are reached. The comparison is strict: with
  // requirements 10, 20, 30 and a value of 20 the result is 2, as the step at 20 is already
  // reached.
  int nextAt = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->requireValue > v) {
      nextAt = static_cast<int>(i);
      break;
    }
  const platform::Rect r = container->rect();
  const bool vertical = Vertical();
  const int count = static_cast<int>(list.size());
  // Ticks divide the container evenly by step count, not by requirement. Four steps give ticks at
  // 1/4, 1/2 and 3/4; in a rect with x -100 and width 200 they land at -50, 0 and 50. Starting at
  // 1 leaves out the tick on the container's near edge.
  for (int i = 1; i < count; ++i) {
    if (lines.empty()) break;
    while (static_cast<int>(lines.size()) < i + 1) {
      platform::GameObject* copy = platform::Instantiate(lines.front()->gameObject(), container->gameObject());
      if (!copy) break;
      lines.push_back(platform::RectTransform::Of(copy));
    }
    if (static_cast<int>(lines.size()) < i + 1) break;
    platform::RectTransform* line = lines[static_cast<size_t>(i)];
    line->gameObject()->SetActive(true);
    const float t = static_cast<float>(i) / static_cast<float>(count);
    const platform::Vector2 at = vertical ? platform::Vector2{0, r.y + t * r.height} : platform::Vector2{r.x + t * r.width, 0};
    line->set_anchoredPosition(at);
    if (i == nextAt)
      if (platform::RectTransform* marker = cursor.get()) marker->set_anchoredPosition(at);
  }
  // No step is ahead, so the cursor goes to the far end of the container.
  if (platform::RectTransform* marker = cursor.get(); marker && nextAt == -1)
    marker->set_anchoredPosition(vertical ? platform::Vector2{0, r.y + r.height} : platform::Vector2{r.x + r.width, 0});
}

void UIUserProgressor::UpdateReward() {
  UIRewardDetail* view = rewards.get();
  if (!view || !progressGroup) return;
  std::shared_ptr<ProgressDetail> next;
  // An active track compares the level with requireValue. Other types use the steps linked to the
  // current level if there is a linked group, and compare either the progress with requireValue
  // or, when not accumulatable, the level with statValue. Each search takes the first match in
  // list order.
  if (progressGroup->type == StatProgressType::Active) {
    const int32_t level = StatInt(progressGroup->statId);
    for (const auto& step : progressGroup->progresses)
      if (step && step->requireValue > level) {
        next = step;
        break;
      }
  } else {
    std::vector<std::shared_ptr<ProgressDetail>> candidates = progressGroup->progresses;
    if (progressGroup->LinkedGroup())
      candidates = progressGroup->FindLinkedProgresses(lastValue).value_or(std::vector<std::shared_ptr<ProgressDetail>>{});
    if (progressGroup->accumulatable) {
      const int32_t reached = useBuffer ? StatInt(bufferStat) : StatInt(progressGroup->progressId);
      for (const auto& step : candidates)
        if (step && step->requireValue > reached) {
          next = step;
          break;
        }
    } else {
      const int32_t level = StatInt(progressGroup->statId);
      for (const auto& step : candidates)
        if (step && step->statValue > level) {
          next = step;
          break;
        }
    }
  }
  // With no step ahead the view keeps the reward it last showed.
  if (next) view->SetData(next->reward);
}

void UIUserProgressor::RemapReferences(const platform::CloneMap& map) {
  target = map.Map(target);
  progressor = map.Map(progressor);
  lineContainer = map.Map(lineContainer);
  cursor = map.Map(cursor);
  targetImage = map.Map(targetImage);
  rewards = map.Map(rewards);
  bufferProgressor = map.Map(bufferProgressor);
}

}  // namespace zelko
