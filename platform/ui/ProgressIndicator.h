#pragma once
// A progress indicator: a value from 0 to 1, shown by an optional filled image.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class Image;

class ProgressIndicator : public CopyableComponent {
 public:
  float value() const { return value_; }
  // Kept in [0, 1]; not-a-number is refused with an error. Raises onValueChanged on a change.
  void set_value(float value);

  // When set, its fill amount follows the value.
  Ref<Image> fill;
  Event<float> onValueChanged;

  PLATFORM_CLONE_BY_COPY(ProgressIndicator)
  void RemapReferences(const CloneMap& map) override;

 private:
  float value_ = 0;
};

}  // namespace platform
