#include "platform/ui/ProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/ui/Image.h"

namespace platform {

void ProgressIndicator::set_value(float value) {
  if (std::isnan(value)) {
    Log::Error("ProgressIndicator '" + (gameObject() ? gameObject()->name() : std::string()) +
               "': value is not a number");
    return;
  }
  value = std::clamp(value, 0.0f, 1.0f);
  if (auto* image = fill.get()) image->set_fillAmount(value);
  if (value == value_) return;
  value_ = value;
  onValueChanged.Invoke(value_);
}

void ProgressIndicator::RemapReferences(const CloneMap& map) {
  fill = map.Map(fill);
  onValueChanged.Clear();
}

}  // namespace platform
