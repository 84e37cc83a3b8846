/*
 * Checks the vector, colour and clamp helpers against hand-worked results. Each test calls
 * free-standing helper functions directly, so nothing carries over between tests. Inputs with more
 * than one edge case sit in a local table that a loop walks, and the case's input is printed when
 * a check fails.
 */
#include "core/util/VectorExt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using platform::Color;
using platform::Vector2;
using platform::Vector3;

namespace {

TEST(VectorExt, DistancesAndConversions) {
  EXPECT_FLOAT_EQ(Vector2Ext::SqrDistance({1, 2}, {4, 6}), 25);
  EXPECT_FLOAT_EQ(Vector2Ext::Distance({1, 2}, {4, 6}), 5);
  EXPECT_FLOAT_EQ(Vector3Ext::SqrDistance({1, 2, 3}, {2, 4, 5}), 9);
  EXPECT_FLOAT_EQ(Vector3Ext::Distance({1, 2, 3}, {2, 4, 5}), 3);
  EXPECT_EQ(Vector2Ext::ToVector3({1, 2}, 7), Vector3(1, 2, 7));
  EXPECT_EQ(Vector4Ext::ToXYZ({1, 2, 3, 4}), Vector3(1, 2, 3));
}

TEST(VectorExt, HeadingsInTheHorizontalPlane) {
  struct Case {
    Vector3 from, to;
    float angle;
  };
  // Angles run from +z towards +x, so (1, 0, 1) gives 45 and height is ignored. Coinciding points
  // and a step of 0.000001 have no usable direction and give 0.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 1}, 45},  {{0, 0, 0}, {0, 5, 0}, 0},     {{0, 0, 0}, {0, 0, 2}, 0},
      {{0, 0, 0}, {3, 0, 0}, 90},  {{0, 0, 0}, {-3, 0, 0}, -90},  {{0, 0, 0}, {0, 0, -1}, 180},
      {{1, 1, 1}, {1, 1, 1}, 0},   {{0, 0, 0}, {0.000001f, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y << "," << c.to.z);
    EXPECT_NEAR(Vector3Ext::AngleY(c.from, c.to), c.angle, 1e-3f);
  }
  // The 2D form only ever yields a quarter turn either way, or nothing.
  EXPECT_NEAR(Vector2Ext::AngleY({0, 0}, {2, 3}), 90, 1e-3f);
  EXPECT_NEAR(Vector2Ext::AngleY({0, 0}, {-2, 3}), -90, 1e-3f);
  EXPECT_NEAR(Vector2Ext::AngleY({0, 0}, {0, 3}), 0, 1e-3f);
}

TEST(VectorExt, ColourTextsParseOrGiveClear) {
  EXPECT_EQ(ColorExt::Parse("#FF0000"), Color(1, 0, 0, 1));
  EXPECT_EQ(ColorExt::Parse("blue"), Color(0, 0, 1, 1));
  EXPECT_EQ(ColorExt::Parse("#00000000"), Color(0, 0, 0, 0));
  EXPECT_EQ(ColorExt::Parse("not a colour"), Color(0, 0, 0, 0));
  EXPECT_EQ(ColorExt::Parse(""), Color(0, 0, 0, 0));
}

TEST(VectorExt, LongClampLetsMaxWinWhenTheBoundsCross) {
  constexpr int64_t big = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t value, min, max, out;
  };
  // With min 10 above max 0, the value 5 comes out as 0. Telling big from big - 1 needs exact
  // 64-bit arithmetic, as a double rounds both to the same number.
  const Case cases[] = {
      {5, 10, 0, 0}, {-3, 0, 10, 0}, {15, 0, 10, 10}, {5, 0, 10, 5}, {big, 0, big - 1, big - 1}, {-big, -5, 5, -5},
  };
  for (const auto& c : cases) EXPECT_EQ(MathExt::Clamp(c.value, c.min, c.max), c.out) << c.value;
}

}  // namespace
