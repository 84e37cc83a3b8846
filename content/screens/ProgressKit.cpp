/*
 * Builds progress bars and recolours choice chips; a caller moves a bar by setting the fill amount
 * of the image it gets back.
 */
#include "content/screens/ProgressKit.h"

namespace content::kit {

void MarkChosen(platform::Button* chip, bool chosen) {
  // A null chip, or one without a target graphic, is left as it is.
  if (auto* image = chip ? chip->targetGraphic.get() : nullptr)
    image->set_color(chosen ? kGold : platform::Color(0.55f, 0.6f, 0.78f, 1));
}

platform::Image* Bar(const std::string& name, platform::GameObject* parent, float left, float top, platform::Vector2 size) {
  auto* bar = platform::GameObject::Create(name, parent);
  TopLeft(bar, left, top, size);
  AddImage(bar, "w_track", {0.05f, 0.06f, 0.16f, 1});
  auto* fill = Stretch("Fill", bar);
  auto* image = AddImage(fill, "w_bar", kGold);
  image->type = platform::Image::Type::Filled;
  image->set_fillAmount(0);
  return image;
}

}  // namespace content::kit
