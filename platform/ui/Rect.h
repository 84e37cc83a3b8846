#pragma once
// An axis-aligned rectangle: (x, y) is the minimum corner; y grows upwards as in screen pixels.
#include <algorithm>

#include "platform/Math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  constexpr bool operator==(const Rect&) const = default;

  constexpr float xMin() const { return std::min(x, x + width); }
  constexpr float yMin() const { return std::min(y, y + height); }
  constexpr float xMax() const { return std::max(x, x + width); }
  constexpr float yMax() const { return std::max(y, y + height); }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Edges inclusive at the minimum, exclusive at the maximum, so touching rectangles share no point.
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
};

}  // namespace platform
