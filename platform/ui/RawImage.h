#pragma once
// An image of a texture made at run time (a downloaded picture); without one it draws nothing.
#include <memory>

#include "platform/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }

  PLATFORM_CLONE_BY_COPY(RawImage)

 private:
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace platform
