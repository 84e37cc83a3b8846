/*
 * A plain value pair, compared exactly, that scales from either side and shows its members to a
 * visitor.
 */
#pragma once
// Width and height, scaled by a factor (resolution scaling, render scale).
#include "core/util/Record.h"

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float width_, float height_) : width(width_), height(height_) {}

  constexpr Size operator*(float factor) const { return Size(width * factor, height * factor); }
  constexpr bool operator==(const Size&) const = default;

  // Members go by reference, so a visitor may write them as well as read.
  template <class V>
  void Fields(V& v) {
    v("width", width);
    v("height", height);
  }
};

constexpr Size operator*(float factor, const Size& size) { return size * factor; }

ZELKO_JSON(Size)
