/*
 * Collects a frame's shapes and images as batches over shared vertex and index arrays, then plays
 * them to SDL in the order they were added. The outline helpers make corner lists in a quad's
 * local units, with y upwards; Quad::Map takes them to the target when they are added. Clear()
 * starts a list, SetClip() governs what is added after it, and Render() changes nothing in the
 * list. Two lists can be compared to find out whether a frame differs.
 */
#include "platform/desktop/RenderList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::desktop {
namespace {

constexpr float kPi = 3.14159265358979f;

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

Vector2 Normalized(Vector2 v) {
  const float m = v.magnitude();
  // Near-zero vectors give a zero vector instead of a division that blows up.
  return m > 1e-6f ? v / m : Vector2{};
}

SDL_Color Lerp(SDL_Color a, SDL_Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The bytes are promoted to int, so a falling channel gives a negative difference without
  // wrapping; 0 to 255 at 0.5 gives 127.5, rounded to 128.
  auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

bool SameClip(const RenderList::Batch& b, const std::optional<SDL_Rect>& clip) {
  if (b.clipped != clip.has_value()) return false;
  return !clip || (b.clip.x == clip->x && b.clip.y == clip->y && b.clip.w == clip->w && b.clip.h == clip->h);
}

}  // namespace

// Takes the shorter axis when the two scales differ, and never returns less than 1e-6, so callers
// can divide by it.
float Quad::pixelsPerUnit() const { return std::max(1e-6f, std::min(ax.magnitude(), ay.magnitude())); }

// Target y runs downwards, so an upright quad has ay.y below zero. Rotated, skewed or mirrored
// quads fail the test.
bool Quad::axisAligned() const {
  return std::fabs(ax.y) < 1e-4f && std::fabs(ay.x) < 1e-4f && ax.x > 0 && ay.y < 0;
}

// The extra alpha scales only the colour's own alpha: 0.5 with 0.5 gives 0.25 * 255 = 63.75,
// stored as 64.
SDL_Color ToSdl(const Color& c, float alpha) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

Outline RectOutline(const Rect& r) {
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
}

// Joins four quarter arcs counterclockwise, starting at the bottom of the lower right corner. The
// radius is cut to half the shorter side, so a 100 x 20 rectangle asked for 30 gets 10 and its
// ends become half circles.
Outline RoundedOutline(const Rect& r, float radius, int segments) {
  radius = std::min(radius, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f);
  if (radius <= 0 || segments < 1) return RectOutline(r);
  const float x0 = r.xMin() + radius, x1 = r.xMax() - radius, y0 = r.yMin() + radius, y1 = r.yMax() - radius;
  const Vector2 centres[4] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  Outline out;
  out.reserve(static_cast<size_t>(4 * (segments + 1)));
  for (int c = 0; c < 4; ++c) {
    // Corner c starts a quarter turn after the one before, from -90 degrees, which matches the
    // order of centres.
    const float start = -kPi / 2 + c * kPi / 2;
    for (int i = 0; i <= segments; ++i) {
      const float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
      const Vector2 p{centres[c].x + std::cos(a) * radius, centres[c].y + std::sin(a) * radius};
      // When a side shrinks to nothing, one arc ends where the next begins; that shared point is
      // kept once.
      if (out.empty() || (out.back() - p).magnitude() > 1e-4f) out.push_back(p);
    }
  }
  return out;
}

// Starts at the lowest point and stops one step short of a full turn, since the outline closes
// itself. Fewer than 8 segments are raised to 8.
Outline EllipseOutline(const Rect& r, int segments) {
  segments = std::max(segments, 8);
  const Vector2 c = r.center();
  Outline out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments) - kPi / 2;
    out.push_back({c.x + std::cos(a) * r.width * 0.5f, c.y + std::sin(a) * r.height * 0.5f});
  }
  return out;
}

// Keeps the part where Dot(normal, p) is at least offset, walking the edges and adding a point
// wherever one crosses the cut. The result can be empty or have fewer than 3 corners, which Fill()
// and TexturePart() ignore.
Outline ClipOutline(const Outline& outline, Vector2 normal, float offset) {
  Outline out;
  // A corner on the cut comes out twice; kept once, as zero-area triangles of repeated corners can be
  // drawn as a whole rectangle by SDL's software renderer.
  const auto add = [&out](Vector2 p) {
    if (out.empty() || std::fabs(out.back().x - p.x) > 1e-6f || std::fabs(out.back().y - p.y) > 1e-6f) out.push_back(p);
  };
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = outline[i], b = outline[(i + 1) % n];
    const float da = Dot(normal, a) - offset, db = Dot(normal, b) - offset;
    if (da >= 0) add(a);
    // The signs differ here, so the divisor cannot be zero. With da = 3 and db = -1 the crossing
    // lies 3/4 of the way from a to b.
    if ((da >= 0) != (db >= 0)) add(a + (b - a) * (da / (da - db)));
  }
  // The outline is closed, so a last corner equal to the first is a repeat that add() could not
  // see.
  while (out.size() > 1 && std::fabs(out.back().x - out.front().x) <= 1e-6f && std::fabs(out.back().y - out.front().y) <= 1e-6f)
    out.pop_back();
  return out;
}

void RenderList::Clear(SDL_Color background) {
  background_ = background;
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clip_.reset();
}

void RenderList::SetClip(std::optional<SDL_Rect> clip) { clip_ = clip; }

// Records where the batch begins in the shared arrays and the clip in force, so a later SetClip()
// leaves it alone.
void RenderList::StartBatch(SDL_Texture* texture) {
  Batch b;
  b.texture = texture;
  b.clipped = clip_.has_value();
  if (clip_) b.clip = *clip_;
  b.firstVertex = static_cast<int>(vertices_.size());
  b.firstIndex = static_cast<int>(indices_.size());
  batches_.push_back(b);
}

// Only the last batch can be extended; joining an earlier one would change what is drawn over
// what. Copy batches are never extended, since they hold one image and no vertices.
RenderList::Batch& RenderList::BatchFor(SDL_Texture* texture) {
  if (batches_.empty() || batches_.back().copy || batches_.back().texture != texture ||
      !SameClip(batches_.back(), clip_))
    StartBatch(texture);
  return batches_.back();
}

// Fills the outline as a fan from its first corner, so it has to be convex (or at least wholly
// visible from that corner). The colour runs from bottom at local y 0 to top at y = height; a
// height of 0 or less gives the bottom colour throughout.
void RenderList::Fill(const Quad& quad, const Outline& outline, float height, SDL_Color bottom, SDL_Color top,
                      float feather) {
  const size_t n = outline.size();
  if (n < 3 || (bottom.a == 0 && top.a == 0)) return;
  Batch& batch = BatchFor(nullptr);
  // Indices count from the batch's first vertex, because Render() hands SDL a pointer to that
  // vertex.
  const int base = static_cast<int>(vertices_.size()) - batch.firstVertex;
  auto colourAt = [&](Vector2 p) { return Lerp(bottom, top, height > 0 ? p.y / height : 0.0f); };
  auto vertex = [&](Vector2 local, SDL_Color c) {
    const Vector2 w = quad.Map(local);
    vertices_.push_back({{w.x, w.y}, c, {0, 0}});
  };
  for (const Vector2& p : outline) vertex(p, colourAt(p));
  for (size_t i = 1; i + 1 < n; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<int>(i));
    indices_.push_back(base + static_cast<int>(i) + 1);
  }
  if (feather > 0) {
    // A ring outside the edge fading to nothing smooths the staircase of the outline.
    Vector2 centroid{};
    for (const Vector2& p : outline) centroid = centroid + p;
    centroid = centroid / static_cast<float>(n);
    const int ring = static_cast<int>(vertices_.size()) - batch.firstVertex;
    for (size_t i = 0; i < n; ++i) {
      const Vector2 prev = outline[(i + n - 1) % n], next = outline[(i + 1) % n];
      // The perpendicular of the line between both neighbours. For a corner at (2, 0) between (0,
      // 0) and (2, 2) it is (2, -2), pointing outwards; a clockwise outline gives the opposite,
      // which the next test turns round.
      Vector2 normal = Normalized(Vector2{next.y - prev.y, prev.x - next.x});
      if (Dot(normal, outline[i] - centroid) < 0) normal = normal * -1;
      SDL_Color c = colourAt(outline[i]);
      // Only the alpha goes to zero, so the edge fades without shifting towards another colour.
      c.a = 0;
      vertex(outline[i] + normal * feather, c);
    }
    for (size_t i = 0; i < n; ++i) {
      const int a = base + static_cast<int>(i), b = base + static_cast<int>((i + 1) % n);
      const int oa = ring + static_cast<int>(i), ob = ring + static_cast<int>((i + 1) % n);
      // Two triangles fill the strip between each outline edge and its counterpart on the ring.
      indices_.insert(indices_.end(), {a, b, ob, a, ob, oa});
    }
  }
  // Counted from the batch's start, as earlier shapes may share the batch.
  batch.vertexCount = static_cast<int>(vertices_.size()) - batch.firstVertex;
  batch.indexCount = static_cast<int>(indices_.size()) - batch.firstIndex;
}

// Upright quads become a plain copy, with a batch of their own; all others become two textured
// triangles that can share a batch.
void RenderList::Texture(SDL_Texture* texture, const Quad& quad, const Rect& local, const SDL_FRect& uv,
                         SDL_Color tint) {
  if (!texture || tint.a == 0) return;
  if (quad.axisAligned()) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Local y runs upwards, so yMax is the upper edge in the target.
    const Vector2 topLeft = quad.Map({local.xMin(), local.yMax()}), bottomRight = quad.Map({local.xMax(), local.yMin()});
    StartBatch(texture);
    Batch& b = batches_.back();
    b.copy = true;
    // Turns fractions of the texture into whole pixels: uv.x of 0.25 in a texture 256 wide starts
    // at 64.
    b.source = {static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
    b.target = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    b.tint = tint;
    return;
  }
  Batch& batch = BatchFor(texture);
  const int base = static_cast<int>(vertices_.size()) - batch.firstVertex;
  auto vertex = [&](Vector2 p, float u, float v) {
    const Vector2 w = quad.Map(p);
    vertices_.push_back({{w.x, w.y}, tint, {u, v}});
  };
  // Lower left, lower right, upper right, upper left; texture rows run downwards.
  vertex({local.xMin(), local.yMin()}, uv.x, uv.y + uv.h);
  vertex({local.xMax(), local.yMin()}, uv.x + uv.w, uv.y + uv.h);
  vertex({local.xMax(), local.yMax()}, uv.x + uv.w, uv.y);
  vertex({local.xMin(), local.yMax()}, uv.x, uv.y);
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  batch.vertexCount = static_cast<int>(vertices_.size()) - batch.firstVertex;
  batch.indexCount = static_cast<int>(indices_.size()) - batch.firstIndex;
}

// Draws only the outlined part of an image that would fill local. Each corner takes its texture
// position from where it lies in local, so cutting the outline crops the image and does not
// squeeze it. The outline is drawn as a fan, as in Fill().
void RenderList::TexturePart(SDL_Texture* texture, const Quad& quad, const Outline& outline, const Rect& local,
                             const SDL_FRect& uv, SDL_Color tint) {
  const size_t n = outline.size();
  if (!texture || tint.a == 0 || n < 3 || local.width == 0 || local.height == 0) return;
  Batch& batch = BatchFor(texture);
  const int base = static_cast<int>(vertices_.size()) - batch.firstVertex;
  for (const Vector2& p : outline) {
    // With local.x = 10 and width 40, a corner at x = 20 gives tx = 0.25.
    const float tx = (p.x - local.x) / local.width, ty = (p.y - local.y) / local.height;
    const Vector2 w = quad.Map(p);
    // Texture rows run downwards.
    vertices_.push_back({{w.x, w.y}, tint, {uv.x + tx * uv.w, uv.y + (1 - ty) * uv.h}});
  }
  for (size_t i = 1; i + 1 < n; ++i)
    indices_.insert(indices_.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  batch.vertexCount = static_cast<int>(vertices_.size()) - batch.firstVertex;
  batch.indexCount = static_cast<int>(indices_.size()) - batch.firstIndex;
}

void RenderList::Render(SDL_Renderer* renderer) const {
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  // The background's own alpha is not used; the frame starts opaque.
  SDL_SetRenderDrawColor(renderer, background_.r, background_.g, background_.b, 255);
  SDL_RenderClear(renderer);
  // Untextured triangles blend by the draw mode.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const Batch& b : batches_) {
    if (b.copy) {
      SDL_RenderSetClipRect(renderer, b.clipped ? &b.clip : nullptr);
      // Colour and alpha modulation stay on the texture between calls, so they are set for each
      // copy, a white tint included.
      SDL_SetTextureColorMod(b.texture, b.tint.r, b.tint.g, b.tint.b);
      SDL_SetTextureAlphaMod(b.texture, b.tint.a);
      SDL_RenderCopyF(renderer, b.texture, &b.source, &b.target);
      continue;
    }
    if (b.indexCount == 0) continue;
    SDL_RenderSetClipRect(renderer, b.clipped ? &b.clip : nullptr);
    SDL_RenderGeometry(renderer, b.texture, vertices_.data() + b.firstVertex, b.vertexCount,
                       indices_.data() + b.firstIndex, b.indexCount);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

// Compares what was recorded, sizes first and vertex bytes last. Textures are compared by pointer,
// so new pixels in the same texture do not make two lists differ.
bool RenderList::operator==(const RenderList& o) const {
  auto sameColour = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  if (!sameColour(background_, o.background_) || vertices_.size() != o.vertices_.size() ||
      indices_ != o.indices_ || batches_.size() != o.batches_.size())
    return false;
  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch &a = batches_[i], &b = o.batches_[i];
    if (a.texture != b.texture || a.clipped != b.clipped || a.firstVertex != b.firstVertex ||
        a.vertexCount != b.vertexCount || a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
      return false;
    // The clip matters only when it is in use, just as source, target and tint matter only for
    // copies.
    if (a.clipped && std::memcmp(&a.clip, &b.clip, sizeof a.clip) != 0) return false;
    if (a.copy != b.copy) return false;
    if (a.copy && (std::memcmp(&a.source, &b.source, sizeof a.source) != 0 ||
                   std::memcmp(&a.target, &b.target, sizeof a.target) != 0 ||
                   std::memcmp(&a.tint, &b.tint, sizeof a.tint) != 0))
      return false;
  }
  // The sizes were found equal above, so both arrays cover the compared length; empty ones skip
  // memcmp, as their data() may be null.
  return vertices_.empty() || std::memcmp(vertices_.data(), o.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0;
}

}  // namespace platform::desktop
