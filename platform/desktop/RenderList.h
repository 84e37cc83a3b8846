#pragma once
// One frame of the desktop front end as triangles: coloured or textured, each batch under an
// optional clip rectangle. Built from the UI model, compared with the last frame (an unchanged frame
// is not drawn again) and then handed to SDL in as few calls as the batches allow.
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

namespace platform::desktop {

// An affine map from an element's own units (origin at its rectangle's lower-left corner, y up) to
// window pixels (origin top left, y down).
struct Quad {
  Vector2 origin;  // the lower-left corner
  Vector2 ax, ay;  // one unit along the element's x and y
  Vector2 Map(Vector2 local) const { return origin + ax * local.x + ay * local.y; }
  // Window pixels per unit along x (the finer of both axes).
  float pixelsPerUnit() const;
  // No rotation or shear: x maps to x and y to -y.
  bool axisAligned() const;
};

SDL_Color ToSdl(const Color& c, float alpha = 1);

// A convex outline in an element's units, counter-clockwise.
using Outline = std::vector<Vector2>;

Outline RectOutline(const Rect& r);
// Corners rounded by `radius` (clamped to half the shorter side) with `segments` per corner.
Outline RoundedOutline(const Rect& r, float radius, int segments);
Outline EllipseOutline(const Rect& r, int segments);
// The part of a convex outline where `normal . p >= offset`.
Outline ClipOutline(const Outline& outline, Vector2 normal, float offset);

class RenderList {
 public:
  struct Batch {
    SDL_Texture* texture = nullptr;
    bool clipped = false;
    SDL_Rect clip{};
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices count from the batch's first vertex
    // An upright textured rectangle is copied instead: SDL copies it faster (and its software
    // renderer samples small textures wrongly as triangles).
    bool copy = false;
    SDL_Rect source{};
    SDL_FRect target{};
    SDL_Color tint{};
  };

  void Clear(SDL_Color background);
  // Later triangles are cut to the window rectangle; none for the whole window.
  void SetClip(std::optional<SDL_Rect> clip);
  const std::optional<SDL_Rect>& clip() const { return clip_; }

  // A filled outline, coloured from `bottom` (y = 0) to `top` (y = height) and with a soft edge
  // `feather` units wide outside it (0 for a hard edge).
  void Fill(const Quad& quad, const Outline& outline, float height, SDL_Color bottom, SDL_Color top, float feather);
  // A rectangle of a texture: `local` in the element's units, `uv` in [0, 1] (v down, as textures are).
  void Texture(SDL_Texture* texture, const Quad& quad, const Rect& local, const SDL_FRect& uv, SDL_Color tint);
  // The part of that rectangle inside a convex outline (a radial fill's sector), as triangles.
  void TexturePart(SDL_Texture* texture, const Quad& quad, const Outline& outline, const Rect& local,
                   const SDL_FRect& uv, SDL_Color tint);

  void Render(SDL_Renderer* renderer) const;
  bool operator==(const RenderList& o) const;

  size_t vertexCount() const { return vertices_.size(); }
  size_t batchCount() const { return batches_.size(); }

 private:
  Batch& BatchFor(SDL_Texture* texture);
  void StartBatch(SDL_Texture* texture);

  SDL_Color background_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Batch> batches_;
  std::optional<SDL_Rect> clip_;
};

}  // namespace platform::desktop
