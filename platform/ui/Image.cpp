#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::set_fillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

std::shared_ptr<Component> Image::CloneComponent() const {
  auto c = std::make_shared<Image>();
  CopyGraphicTo(*c);
  c->sprite_ = sprite_;
  c->type = type;
  c->fillMethod = fillMethod;
  c->fillOrigin = fillOrigin;
  c->preserveAspect = preserveAspect;
  c->fillAmount_ = fillAmount_;
  return c;
}

}  // namespace platform
