#pragma once
// The base of drawn UI elements (labels, images): a colour and whether it catches pointer hits.
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"

namespace platform {

class Canvas;
class RectTransform;

class Graphic : public CopyableComponent {
 public:
  const Color& color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  // Alpha alone, as fades change it.
  float alpha() const { return color_.a; }
  void set_alpha(float a) { color_.a = a; }

  bool raycastTarget = true;

  // Null when the object has none.
  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The colour's alpha times the alphas of the canvas groups above.
  float EffectiveAlpha() const;

 private:
  Color color_ = Color::white();
};

}  // namespace platform
