/*
 * Shows progress as a fill and as text. UIProgress writes the raw counts itself and hands the
 * fraction to its bar, which clamps it and animates fill and percentage together. The bar's
 * percent holds the target from the start of a move, not the fill currently drawn.
 */
#include "ui/widgets/UIProgress.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using platform::Ref;

namespace {
// NaN is handled apart because std::clamp would let it through.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

std::string UIProgressBar::FormatPercent(float fraction) {
  // A fraction of 0.125 gives 12.5 and so "13%".
  const double hundred = static_cast<double>(fraction) * 100.0;
  if (!std::isfinite(hundred)) return "0%";
  // Halves away from zero.
  return std::to_string(std::llround(hundred)) + "%";
}

void UIProgressBar::SetPercent(float p, float animDuration, float delay, std::function<void()> callback) {
  // Read before percent is overwritten, as it is the start of the move.
  const float from = percent;
  percent = Clamp01(p);
  // The move can outlive the bar, so its handlers check this reference; once the bar is gone, the
  // callback is skipped.
  const Ref<UIProgressBar> self(this);
  platform::Tweens::To(
      [from] { return from; },
      [self](float v) {
        UIProgressBar* bar = self.get();
        if (!bar) return;
        if (auto* fill = bar->image.get()) fill->set_fillAmount(v);
        bar->SetText(FormatPercent(v));
      },
      percent, animDuration)
      .SetTarget(this)
      .SetDelay(delay)
      .OnComplete([self, done = std::move(callback)] {
        if (self && done) done();
      });
}

void UIProgressBar::SetPercent(float p) {
  percent = Clamp01(p);
  // With inverse set, 0.3 fills 0.7 of the image while the text still says "30%".
  if (auto* fill = image.get()) fill->set_fillAmount(Clamp01(inverse && percent > 0 ? 1 - percent : percent));
  SetText(FormatPercent(p));
}

void UIProgressBar::SetText(const std::string& text) {
  if (auto* label = progressText.get()) label->set_text(text);
}

void UIProgressBar::OnValidate() {
  if (auto* fill = image.get()) fill->set_fillAmount(Clamp01(inverse && percent > 0 ? 1 - percent : percent));
}

void UIProgressBar::RemapReferences(const platform::CloneMap& map) {
  image = map.Map(image);
  progressText = map.Map(progressText);
}

void UIProgress::SetText(const std::string& content) {
  if (auto* label = progressText.get()) label->set_text(content);
}

void UIProgress::SetProgress(int64_t progress, int64_t require, float duration) {
  SetText(std::to_string(progress) + " / " + std::to_string(require));
  UIProgressBar* bar = progressBar.get();
  if (!bar) return;
  float fraction = 0;
  // Counts above the requirement are left to the bar to clamp: 15 of 10 reads "15 / 10" with a
  // full bar. The zero test avoids a division by zero.
  if (require != 0) fraction = static_cast<float>(progress) / static_cast<float>(require);
  else if (progress > 0) fraction = 1;
  bar->SetPercent(fraction, duration, 0, {});
}

void UIProgress::RemapReferences(const platform::CloneMap& map) {
  // Makes a cloned widget drive its own label and bar.
  progressText = map.Map(progressText);
  progressBar = map.Map(progressBar);
}
