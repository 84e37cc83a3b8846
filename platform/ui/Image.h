#pragma once
// An image: a sprite by name, tinted by the colour; filled images show a fraction (progress bars).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  // The sprite's name; empty for none (drawn as a plain rectangle of the colour).
  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string name) { sprite_ = std::move(name); }

  // Where a fill starts (fillOrigin), by method; radial fills sweep clockwise from there.
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };
  enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
  enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool preserveAspect = false;

  // Kept in [0, 1].
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float amount);

  PLATFORM_CLONE_BY_COPY(Image)

 private:
  std::string sprite_;
  float fillAmount_ = 1;
};

}  // namespace platform
