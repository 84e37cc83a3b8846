#pragma once
// Writes a number with digit sprites: one image per digit under numberTrans, made from numberTemplate
// as needed and kept; the whole control shrinks from three digits on, down to a floor.
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"

class NumberImageControl : public platform::Cloneable<NumberImageControl> {
 public:
  // The smallest scale: without it the scale would reach 0 at eight digits and turn negative after.
  static constexpr float kMinScale = 0.1f;

  platform::Ref<platform::GameObject> numberTrans;
  platform::Ref<platform::Image> numberTemplate;
  std::vector<std::shared_ptr<platform::Sprite>> numberSprites;  // by digit value
  std::vector<platform::Ref<platform::Image>> numberImageList;

  void SetupNumber(int number);
  // The scale for a number of `digits` digits.
  static float ScaleFor(int digits);

  void RemapReferences(const platform::CloneMap& map) override;
};
