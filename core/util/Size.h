#pragma once
// Width and height, scaled by a factor (resolution scaling, render scale).
#include <nlohmann/json_fwd.hpp>

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float width_, float height_) : width(width_), height(height_) {}

  constexpr Size operator*(float factor) const { return Size(width * factor, height * factor); }
  constexpr bool operator==(const Size&) const = default;
};

constexpr Size operator*(float factor, const Size& size) { return size * factor; }

void to_json(nlohmann::json& j, const Size& s);
void from_json(const nlohmann::json& j, Size& s);
