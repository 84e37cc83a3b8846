/*
 * Keeps a number within a range and pushes its fraction to a fill image and a list of targets. An
 * accepted set goes through SetValue, which stores the goal and either calls Show at once or lets
 * a tween call it step by step. Targets read progress() back from the indicator, so Show stores
 * the value before it updates them.
 */
#include "platform/ui/ProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

void ProgressTargetText::UpdateTarget(const ProgressIndicator& indicator) {
  Text* text = label ? label.get() : GetComponent<Text>();
  if (!text) return;
  std::string shown = format;
  // Rounds to the nearest whole number: a progress of 0.126 gives 13.
  const std::string number = std::to_string(static_cast<int>(std::lround(indicator.progress() * 100)));
  if (auto at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, number);
  text->set_text(shown);
}

void ProgressTargetText::RemapReferences(const CloneMap& map) { label = map.Map(label); }

void ProgressTargetImage::UpdateTarget(const ProgressIndicator& indicator) {
  Image* target = image ? image.get() : GetComponent<Image>();
  if (target) target->set_fillAmount(indicator.progress());
}

void ProgressTargetImage::RemapReferences(const CloneMap& map) { image = map.Map(image); }

float ProgressIndicator::progress() const {
  const float span = max_ - min_;
  // With a range of 20 to 60, a value of 30 gives 10 / 40 = 0.25. The test also keeps an empty
  // range from dividing by zero.
  return span > 0 ? std::clamp((value_ - min_) / span, 0.0f, 1.0f) : 0.0f;
}

void ProgressIndicator::set_value(float value) { SetValue(value, !animateValue); }

void ProgressIndicator::SetValue(float value, bool instant) {
  if (std::isnan(value)) {
    Log::Error("ProgressIndicator '" + (gameObject() ? gameObject()->name() : std::string()) +
               "': value is not a number");
    return;
  }
  // std::clamp needs a low end not above the high end, so a reversed range collapses to min_.
  target_ = std::clamp(value, min_, std::max(min_, max_));
  // A move still running would overwrite the new value.
  Tweens::Kill(this);
  if (instant || animationDuration <= 0 || target_ == value_) {
    Show(target_);
    return;
  }
  const Ref<ProgressIndicator> self(this);
  Tweens::To([self] { return self ? self->value_ : 0.0f; },
             [self](float v) {
               if (ProgressIndicator* me = self.get()) me->Show(v);
             },
             target_, animationDuration)
      .SetTarget(this)
      .SetUpdate(true);
}

void ProgressIndicator::set_minValue(float value) {
  min_ = value;
  // Starts from target_, not value_, so a running move ends at its goal.
  SetValue(target_, true);
}

void ProgressIndicator::set_maxValue(float value) {
  max_ = value;
  SetValue(target_, true);
}

void ProgressIndicator::Show(float value) {
  value = std::clamp(value, min_, std::max(min_, max_));
  const bool changed = value != value_;
  value_ = value;
  if (auto* image = fill.get()) image->set_fillAmount(progress());
  // Walks a copy, so an update may change the list without breaking the loop.
  for (const auto& target : std::vector<Ref<ProgressTarget>>(progressTargets))
    if (ProgressTarget* t = target.get()) t->UpdateTarget(*this);
  if (changed) onValueChanged.Invoke(value_);
}

void ProgressIndicator::RemapReferences(const CloneMap& map) {
  fill = map.Map(fill);
  for (auto& target : progressTargets) target = map.Map(target);
  onValueChanged.Clear();
}

}  // namespace platform
