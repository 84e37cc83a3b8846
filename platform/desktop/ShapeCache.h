#pragma once
// The generated look of sprites without a picture, rendered once per style, pixel size and colour
// into a texture (smooth edges from distance fields) and kept while it is drawn. Copying a texture
// is what every renderer does fastest, the software one included.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/desktop/SpriteStyles.h"
#include "platform/ui/Color.h"

namespace platform::desktop {

struct ShapeTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels, padding included
  // Pixels outside the element's rectangle (its shadow): left, bottom, right, top.
  float padLeft = 0, padBottom = 0, padRight = 0, padTop = 0;
};

class ShapeCache {
 public:
  static constexpr int kMaxSide = 2048;

  explicit ShapeCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The look of a `width` x `height` pixel element; null when too large to keep as a texture.
  // `unit` is pixels per element unit (style sizes are in element units).
  const ShapeTexture* Get(const SpriteStyle& style, int width, int height, float unit, const Color& fill,
                          bool pressed);
  void EndFrame();
  size_t size() const { return shapes_.size(); }

 private:
  struct Entry {
    ShapeTexture shape;
    long long lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> shapes_;
  long long frame_ = 0;
};

}  // namespace platform::desktop
