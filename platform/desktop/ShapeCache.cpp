/*
 * Draws the look of a sprite on the CPU, pixel by pixel from signed distances, and keeps the
 * result as an SDL texture. Get turns style, size, unit, colour and pressed state into a key,
 * returns the stored texture on a hit and otherwise paints shadow, handle, border and fill in that
 * order, back to front. EndFrame advances the frame counter that Get stamps on entries and
 * destroys textures that have gone unused. The cache owns its textures, so callers only borrow
 * them.
 */
#include "platform/desktop/ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::desktop {
namespace {

// The age test runs on every 60th frame, so an unused shape may outlive this number by up to 59
// frames.
constexpr long long kKeepFrames = 300;
constexpr size_t kMaxShapes = 1024;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba FromColor(const Color& c, float alpha = 1) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a * alpha, 0.0f, 1.0f)};
}

// `src` with coverage `k` over `dst`, straight alpha.
void Over(Rgba& dst, const Rgba& src, float k) {
  const float a = src.a * std::clamp(k, 0.0f, 1.0f);
  // Leaving here also keeps `out` above zero for the divisions below.
  if (a <= 0) return;
  const float out = a + dst.a * (1 - a);
  dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
  dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
  dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
  dst.a = out;
}

struct Box {
  float x0, y0, x1, y1;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// Signed distance to a rounded box (negative inside), in pixels.
float RoundedBox(float px, float py, const Box& b, float radius) {
  const float hx = b.width() / 2, hy = b.height() / 2;
  // The clamp also turns a negative radius into square corners, as happens for an inner box whose
  // border is wider than the radius.
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  const float qx = std::fabs(px - (b.x0 + hx)) - (hx - radius), qy = std::fabs(py - (b.y0 + hy)) - (hy - radius);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// An estimate of the distance to an ellipse, good near its edge where it matters for smoothing.
float Ellipse(float px, float py, const Box& b) {
  // Half axes of at least half a pixel keep the divisions below away from zero.
  const float a = std::max(b.width() / 2, 0.5f), c = std::max(b.height() / 2, 0.5f);
  const float x = (px - (b.x0 + a)) / a, y = (py - (b.y0 + c)) / c;
  const float k = std::sqrt(x * x + y * y);
  const float gx = x / a, gy = y / c;  // the gradient of k, scaled
  const float g = std::sqrt(gx * gx + gy * gy);
  // Dividing k - 1 by the length of its gradient gives pixels: in a circle of radius 10, a point
  // 11 from the centre has k = 1.1 and g = 0.11, so the result is 1. At the centre the gradient
  // vanishes, and the shorter half axis stands in as a depth.
  return g > 1e-6f ? (k - 1) * k / g : -std::min(a, c);
}

float Shape(const SpriteStyle& style, float px, float py, const Box& b, float radius) {
  switch (style.shape) {
    case SpriteStyle::Shape::Ellipse:
      return Ellipse(px, py, b);
    case SpriteStyle::Shape::Rounded:
      return RoundedBox(px, py, b, radius);
    default:
      return RoundedBox(px, py, b, 0);
  }
}

// The edge is a ramp one pixel wide: distance -0.5 or less covers fully, 0 covers half, 0.5 or
// more not at all.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The fields that make a look, as bytes.
std::string Key(const SpriteStyle& s, int w, int h, float unit, const Color& fill, bool pressed) {
  struct Packed {
    int shape, w, h, pressed, hasBorderColor;
    float radius, gradient, border, shadow, handle, unit;
    Color styleFill, borderColor, fill;
  } k{};
  k.shape = static_cast<int>(s.shape);
  k.w = w;
  k.h = h;
  k.pressed = pressed ? 1 : 0;
  k.hasBorderColor = s.borderColor ? 1 : 0;
  k.radius = s.radius;
  k.gradient = s.gradient;
  k.border = s.border;
  k.shadow = s.shadow;
  k.handle = s.handle;
  // Rounded to thousandths, so tiny float differences in scale do not make new textures.
  k.unit = std::round(unit * 1000) / 1000;
  k.styleFill = s.fill;
  k.borderColor = s.borderColor.value_or(Color());
  k.fill = fill;
  return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

}  // namespace

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
ShapeCache::~ShapeCache() {
  for (auto& [key, e] : shapes_)
    if (e.shape.texture) SDL_DestroyTexture(e.shape.texture);
}

void ShapeCache::EndFrame() {
  ++frame_;
  auto drop = [&](long long olderThan) {
    for (auto it = shapes_.begin(); it != shapes_.end();) {
      if (it->second.lastUsed < olderThan) {
        if (it->second.shape.texture) SDL_DestroyTexture(it->second.shape.texture);
        it = shapes_.erase(it);
      } else {
        ++it;
      }
    }
  };
  // The counter has already moved on, so shapes used in the frame just ended carry frame_ - 1 and
  // survive even when the cache is over its limit.
  if (shapes_.size() > kMaxShapes) drop(frame_ - 1);
  else if (frame_ % 60 == 0) drop(frame_ - kKeepFrames);
}

// The returned pointer stays good while other shapes are added, because the map does not move its
// elements, but EndFrame may drop the entry. Callers should ask again each frame.
const ShapeTexture* ShapeCache::Get(const SpriteStyle& style, int w, int h, float unit, const Color& fill,
                                    bool pressed) {
  // Written as a negation so that a NaN unit is refused too.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || !(unit > 0)) return nullptr;
  const std::string key = Key(style, w, h, unit, fill, pressed);
  if (auto it = shapes_.find(key); it != shapes_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.shape;
  }

  // Element pixels: origin at the rectangle's lower-left corner, y up.
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const float shadow = style.shadow * unit, soft = std::max(1.0f, shadow * 0.6f);
  const bool drawShadow = shadow > 0 && !pressed;
  const bool handle = style.handle > 0;
  // The handle takes a strip off the top of the element, and the body shrinks by that much.
  const float band = handle ? std::min(H * 0.2f, W * 0.3f) : 0;
  const float drop = pressed ? shadow * 0.6f : 0;  // a pressed control sinks onto its shadow
  const Box body{0, -drop, W, H - band - drop};
  const float radius = style.radius * unit;

  ShapeTexture shape;
  shape.padLeft = 1;
  shape.padTop = 1;
  // The shadow is shifted right by 0.3 and down by 1 of its offset, so only those sides need room.
  // With shadow 10, soft is 6, padRight 10 and padBottom 17. To the left the blur reaches no
  // further than the shift takes back, apart from the one pixel kept for smoothing.
  shape.padRight = 1 + (drawShadow ? shadow * 0.3f + soft : 0);
  shape.padBottom = 1 + (drawShadow ? shadow + soft : drop);
  shape.width = static_cast<int>(std::ceil(W + shape.padLeft + shape.padRight));
  shape.height = static_cast<int>(std::ceil(H + shape.padBottom + shape.padTop));
  if (shape.width > kMaxSide || shape.height > kMaxSide) return nullptr;

  const Rgba base = FromColor(fill);
  // The top moves towards white and the bottom towards black: a channel of 0.5 with gradient 0.12
  // runs from 0.56 down to 0.44.
  const Rgba top = {base.r + (1 - base.r) * style.gradient, base.g + (1 - base.g) * style.gradient,
                    base.b + (1 - base.b) * style.gradient, base.a};
  const float dim = 1 - style.gradient;
  const Rgba bottom = {base.r * dim, base.g * dim, base.b * dim, base.a};
  const Rgba edge = style.borderColor ? FromColor(*style.borderColor, base.a)
                                      : Rgba{base.r * 0.6f, base.g * 0.6f, base.b * 0.6f, base.a};
  const Rgba dark{base.r * 0.55f, base.g * 0.55f, base.b * 0.55f, base.a};
  const Rgba shade{0, 0, 0, 0.3f * base.a};
  // At most half the shorter side, so the inner box cannot turn inside out.
  const float border = std::min(style.border * unit, std::min(body.width(), body.height()) / 2);
  const Box inner{body.x0 + border, body.y0 + border, body.x1 - border, body.y1 - border};
  const float thick = std::max(band * 0.4f, 1.0f), hw = W * style.handle, hx0 = (W - hw) / 2;
  // The posts reach half a band down into the body, which is painted later and covers their ends.
  const float handleTop = H - drop, postBottom = body.y1 - band * 0.5f;
  const Box bar{hx0, handleTop - thick, hx0 + hw, handleTop};
  const Box post1{hx0, postBottom, hx0 + thick, handleTop}, post2{hx0 + hw - thick, postBottom, hx0 + hw, handleTop};

  std::vector<Uint32> pixels(static_cast<size_t>(shape.width) * static_cast<size_t>(shape.height));
  for (int ty = 0; ty < shape.height; ++ty) {
    // Texture rows run down while y runs up. With H = 20 and padBottom 1 the texture has 22 rows,
    // and row 0 is sampled at y = 20.5, just above the element.
    const float py = static_cast<float>(shape.height - ty) - 0.5f - shape.padBottom;
    const float t = body.height() > 0 ? std::clamp((py - body.y0) / body.height(), 0.0f, 1.0f) : 0;
    const Rgba fillAt{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                      bottom.b + (top.b - bottom.b) * t, base.a};
    for (int tx = 0; tx < shape.width; ++tx) {
      const float px = static_cast<float>(tx) + 0.5f - shape.padLeft;
      Rgba out;
      if (drawShadow) {
        const float d = Shape(style, px - shadow * 0.3f, py + shadow, body, radius);
        Over(out, shade, std::clamp(0.5f - d / soft, 0.0f, 1.0f));
      }
      if (handle) {
        const float r = thick / 2;
        // The smallest distance joins bar and posts into one shape, so a translucent handle is not
        // darker where they overlap.
        const float d = std::min({RoundedBox(px, py, bar, r), RoundedBox(px, py, post1, r), RoundedBox(px, py, post2, r)});
        Over(out, dark, Coverage(d));
      }
      const float outer = Coverage(Shape(style, px, py, body, radius));
      if (border > 0) {
        Over(out, edge, outer);
        Over(out, fillAt, std::min(outer, Coverage(Shape(style, px, py, inner, radius - border))));
      } else {
        Over(out, fillAt, outer);
      }
      auto c8 = [](float v) { return static_cast<Uint32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      pixels[static_cast<size_t>(ty) * shape.width + tx] = c8(out.a) << 24 | c8(out.r) << 16 | c8(out.g) << 8 | c8(out.b);
    }
  }
  shape.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, shape.width,
                                    shape.height);
  if (!shape.texture) return nullptr;
  SDL_UpdateTexture(shape.texture, nullptr, pixels.data(), shape.width * 4);
  SDL_SetTextureBlendMode(shape.texture, SDL_BLENDMODE_BLEND);
  // Stored only once the texture exists, so a failed creation is tried again on the next call.
  auto& entry = shapes_[key];
  entry.shape = shape;
  entry.lastUsed = frame_;
  return &entry.shape;
}

}  // namespace platform::desktop
