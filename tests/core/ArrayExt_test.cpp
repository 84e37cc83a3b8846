/*
 * Checks the array helpers on search, fill, least key and random choice, mostly at their edges: no
 * match, ties, NaN keys, empty input and exclusion of every element.
 */
#include "core/util/ArrayExt.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Random.h"

namespace {

TEST(ArrayExt, ContainsIndexOfFill) {
  std::vector<int> array{4, 5, 6, 5};
  EXPECT_TRUE(ArrayExt::Contains(array, 6));
  EXPECT_FALSE(ArrayExt::Contains(array, 7));
  EXPECT_EQ(ArrayExt::IndexOf(array, 5), 1);
  EXPECT_EQ(ArrayExt::IndexOf(array, 9), -1);
  ArrayExt::Fill(array, 1);
  EXPECT_EQ(array, (std::vector<int>{1, 1, 1, 1}));

  std::array<int, 3> fixed{};
  ArrayExt::Fill(fixed, 2);
  EXPECT_EQ(fixed, (std::array<int, 3>{2, 2, 2}));
}

TEST(ArrayExt, FindAndFindAll) {
  struct Hit {
    float distance;
    int layer;
  };
  const std::vector<Hit> hits{{3, 1}, {1, 2}, {2, 2}};
  EXPECT_EQ(ArrayExt::Find(hits, [](const Hit& h) { return h.layer == 2; }).distance, 1);
  // No match gives a value-initialised element, hence distance 0.
  EXPECT_EQ(ArrayExt::Find(hits, [](const Hit& h) { return h.layer == 9; }).distance, 0);
  EXPECT_EQ(ArrayExt::FindAll(hits, [](const Hit& h) { return h.layer == 2; }).size(), 2u);
  EXPECT_TRUE(ArrayExt::FindAll(hits, [](const Hit&) { return false; }).empty());
}

TEST(ArrayExt, MinByEarliestLeastKey) {
  struct V {
    char tag;
    float key;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<V> array{{'a', nan}, {'b', 4}, {'c', 2}, {'d', 2}};
  // Comparisons with NaN are false, so 'a' is never taken; 'b' gives way to 'c', and 'd' has an
  // equal key, not a lower one.
  EXPECT_EQ(ArrayExt::MinBy(array, [](const V& v) { return v.key; }).tag, 'c');
  // Keys that never go below the largest float give the default.
  const std::vector<V> high{{'a', std::numeric_limits<float>::max()}, {'b', nan}};
  EXPECT_EQ(ArrayExt::MinBy(high, [](const V& v) { return v.key; }).tag, '\0');
  const std::vector<std::shared_ptr<V>> none;
  // The key function would dereference a null pointer if it were called for an empty array.
  EXPECT_EQ(ArrayExt::MinBy(none, [](const auto& v) { return v->key; }), nullptr);
}

TEST(ArrayExt, RandomOtherThanExcept) {
  platform::Random::InitState(4);
  EXPECT_EQ(ArrayExt::Random(std::vector<int>{}, 1), 0);
  EXPECT_EQ(ArrayExt::Random(std::vector<int>{3}, 3), 3);  // one element comes back even when excluded
  const std::vector<int> two{3, 8};
  // If the exclusion were ignored, a hundred draws would almost surely give a 3.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ArrayExt::Random(two, 3), 8);
}

TEST(ArrayExt, RandomEndsWhenEveryElementIsExcluded) {
  platform::Random::InitState(4);
  // Guards against drawing forever when nothing is allowed. Unlike the single-element case above,
  // the result is the default value.
  EXPECT_EQ(ArrayExt::Random(std::vector<int>{3, 3, 3}, 3), 0);
  auto p = std::make_shared<int>(1);
  EXPECT_EQ(ArrayExt::Random(std::vector<std::shared_ptr<int>>{p, p}, p), nullptr);
}

}  // namespace
