#pragma once
// A progress indicator: a value within [minValue, maxValue] (0 to 1 unless set), shown as its fraction
// of the range by an optional filled image and by any number of progress targets (a bar, a percentage
// label, ...), each on an object of its own. With animateValue a set moves the shown value there over
// animationDuration seconds of real time.
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class Image;
class Text;
class ProgressIndicator;

// Shows an indicator's value its own way; the indicator calls it at every set.
class ProgressTarget : public CopyableComponent {
 public:
  virtual void UpdateTarget(const ProgressIndicator& indicator) = 0;
};

// The value as a whole percentage on a label: `format` with "{0}" replaced by the number.
class ProgressTargetText : public ProgressTarget {
 public:
  Ref<Text> label;  // the label on the same object when unset
  std::string format = "{0}%";
  void UpdateTarget(const ProgressIndicator& indicator) override;
  PLATFORM_CLONE_BY_COPY(ProgressTargetText)
  void RemapReferences(const CloneMap& map) override;
};

// The value as the fill amount of an image.
class ProgressTargetImage : public ProgressTarget {
 public:
  Ref<Image> image;  // the image on the same object when unset
  void UpdateTarget(const ProgressIndicator& indicator) override;
  PLATFORM_CLONE_BY_COPY(ProgressTargetImage)
  void RemapReferences(const CloneMap& map) override;
};

class ProgressIndicator : public CopyableComponent {
 public:
  // The value shown now (during a move, where the move is).
  float value() const { return value_; }
  // Where the value goes: the last one set.
  float targetValue() const { return target_; }
  // The shown value's fraction of the range, 0 to 1 (0 for an empty range).
  float progress() const;
  // Kept in the range; not-a-number is refused with an error. Updates the fill and the targets, and
  // raises onValueChanged on a change; moves there when animateValue is set.
  void set_value(float value);
  // At once, or moving there over animationDuration.
  void SetValue(float value, bool instant = false);
  // The range's ends; the value is kept within them (shown again at once).
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void set_minValue(float value);
  void set_maxValue(float value);

  bool animateValue = false;
  float animationDuration = 0.3f;

  // When set, its fill amount follows the value.
  Ref<Image> fill;
  std::vector<Ref<ProgressTarget>> progressTargets;
  Event<float> onValueChanged;

  PLATFORM_CLONE_BY_COPY(ProgressIndicator)
  void RemapReferences(const CloneMap& map) override;

 private:
  void Show(float value);

  float value_ = 0;
  float target_ = 0;
  float min_ = 0;
  float max_ = 1;
};

}  // namespace platform
