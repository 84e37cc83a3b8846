/*
 * Checks the map helpers: GetOrCreate, which returns a reference to a value and adds it when the
 * key is missing, and Filter, ConvertValue and Convert, which build new maps from an existing one.
 * The GetOrCreate tests write through the returned reference and then read the map to show that
 * both are the same storage.
 */
#include "core/util/DictionaryExt.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TEST(DictionaryExtGetOrCreate, NullCreatorStoresZero) {
  std::unordered_map<int, int> counters;
  EXPECT_EQ(DictionaryExt::GetOrCreate(counters, 4), 0);
  EXPECT_EQ(counters.count(4), 1u);
  DictionaryExt::GetOrCreate(counters, 4) += 3;
  EXPECT_EQ(counters.at(4), 3);

  // An empty std::function throws bad_function_call when called, so GetOrCreate has to treat it
  // like no creator and store zero.
  std::function<int()> empty;
  EXPECT_EQ(DictionaryExt::GetOrCreate(counters, 5, empty), 0);
  EXPECT_EQ(counters.at(5), 0);
}

TEST(DictionaryExtGetOrCreate, CreatorsRunOnlyForMissingKeys) {
  std::map<int, std::string> names;
  int calls = 0;
  auto byKey = [&](int k) {
    ++calls;
    return "n" + std::to_string(k);
  };
  EXPECT_EQ(DictionaryExt::GetOrCreate(names, 2, byKey), "n2");
  EXPECT_EQ(DictionaryExt::GetOrCreate(names, 2, byKey), "n2");
  // The second lookup of key 2 finds "n2" in the map, so the creator's counter stays at 1.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(DictionaryExt::GetOrCreate(names, 3, [] { return std::string("x"); }), "x");
  EXPECT_EQ(names.size(), 2u);
}

TEST(DictionaryExtGetOrCreate, HeldListsFillInPlace) {
  std::unordered_map<int, std::vector<int>> groups;
  DictionaryExt::GetOrCreate(groups, 1).push_back(7);
  DictionaryExt::GetOrCreate(groups, 1).push_back(8);
  EXPECT_EQ(groups.at(1), (std::vector<int>{7, 8}));
}

TEST(DictionaryExtGetOrCreate, NullReferenceKeyLeavesMapAlone) {
  std::map<std::shared_ptr<int>, int> map;
  int calls = 0;
  // For a null key the reference must point at a zero outside the map, since nothing is inserted
  // and the creator, which would have returned 1, isn't run.
  int& v = DictionaryExt::GetOrCreate(map, nullptr, [&] { return ++calls; });
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(calls, 0);
  auto key = std::make_shared<int>(1);
  EXPECT_EQ(DictionaryExt::GetOrCreate(map, key, [] { return 5; }), 5);
}

TEST(DictionaryExt, FilterConvertValueConvert) {
  // An ordered map fixes the walk order, which makes the winner of the key collision below
  // predictable.
  const std::map<int, std::string> map{{1, "a"}, {2, "bb"}, {3, "ccc"}};
  EXPECT_EQ(DictionaryExt::Filter(map, [](int k) { return k != 2; }),
            (std::map<int, std::string>{{1, "a"}, {3, "ccc"}}));
  EXPECT_EQ(DictionaryExt::ConvertValue(map, [](const std::string& v) { return v.size(); }),
            (std::map<int, size_t>{{1, 1}, {2, 2}, {3, 3}}));

  // Keys 2 and 3 both become 1: the pair walked later (3) wins.
  const auto converted = DictionaryExt::Convert(map, [](int k) { return k == 1 ? 0 : 1; },
                                                [](const std::string& v) { return v + "!"; });
  EXPECT_EQ(converted, (std::map<int, std::string>{{0, "a!"}, {1, "ccc!"}}));

  const std::unordered_map<std::string, int> hashed{{"x", 1}};
  const std::unordered_map<std::string, int> doubled =
      DictionaryExt::ConvertValue(hashed, [](int v) { return v * 2; });
  EXPECT_EQ(doubled.at("x"), 2);
}

}  // namespace
