/*
 * Checks the ListExt helpers on vectors and maps, mostly by comparing a returned value or an
 * edited list with a literal. Where nothing qualifies, the lookups are expected to return the
 * element type's default (0, a null pointer, a '\0' tag), and the tests pin which edge cases log
 * an error or throw instead. The random tests share the global engine in platform::Random. They
 * seed it, work out the expected draws by hand, seed it again and then call the helper, so the
 * number and order of draws matter as much as the picked values.
 */
#include "core/util/ListExt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/EngineFixture.h"
#include "platform/Random.h"

namespace {

using Ints = std::vector<int>;

// Captures error lines while alive.
// The next engine draw, to tell whether a call drew at all.
int PeekDraw(uint32_t seed, int draws) {
  // Reseeds the shared engine and leaves it moved on by draws + 1 values, so a caller has to seed
  // again before the call it wants to measure. With draws = 0 the result is the very first value
  // of the seed.
  platform::Random::InitState(seed);
  for (int i = 0; i < draws; ++i) platform::Random::Range(0, 1000000);
  return platform::Random::Range(0, 1000000);
}

// Two elements can be equal and still be told apart by their tag, which shows which of several
// equal elements a helper picked or erased.
struct Tagged {
  int key;
  char tag;
  bool operator==(const Tagged& o) const { return key == o.key; }  // the tag is not part of equality
};

TEST(ListExtFill, ValueAndCreator) {
  Ints list{9, 9};
  // The old contents are replaced rather than appended to: two nines become exactly three fours.
  ListExt::Fill(list, 3, 4);
  EXPECT_EQ(list, (Ints{4, 4, 4}));

  int calls = 0;
  // A callable is run once per slot, in slot order. The counter is raised before it is returned,
  // so the four slots get 1 to 4.
  ListExt::Fill(list, 4, [&] { return ++calls; });
  EXPECT_EQ(list, (Ints{1, 2, 3, 4}));

  ListExt::Fill(list, 0, 1);
  EXPECT_TRUE(list.empty());
}

TEST(ListExtFind, FirstMatchOrDefault) {
  const Ints list{1, 4, 6, 8};
  // 6 and 8 match as well, so this pins the first match.
  EXPECT_EQ(ListExt::Find(list, [](int v) { return v % 2 == 0; }), 4);
  // The default for int is 0, so a caller can't tell "not found" from a found 0.
  EXPECT_EQ(ListExt::Find(list, [](int v) { return v > 100; }), 0);

  const std::vector<std::shared_ptr<int>> refs{std::make_shared<int>(1)};
  EXPECT_EQ(ListExt::Find(refs, [](const auto& p) { return *p == 2; }), nullptr);
}

TEST(ListExtFindAll, StopsAtMaxAmount) {
  const Ints list{2, 4, 6, 8, 10};
  auto even = [](int v) { return v % 2 == 0; };
  EXPECT_EQ(ListExt::FindAll(list, even, 2), (Ints{2, 4}));
  // The largest int as a limit has to behave like no limit at all, giving the five elements that
  // exist.
  EXPECT_EQ(ListExt::FindAll(list, even, 2147483647), list);
  EXPECT_EQ(ListExt::FindAll(list, even), list);
  EXPECT_EQ(ListExt::FindAll(list, [](int v) { return v > 5; }), (Ints{6, 8, 10}));
}

TEST(ListExtForEach, ItemAndIndexFormsAndMaps) {
  const Ints list{5, 6, 7};
  Ints seen;
  ListExt::ForEach(list, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, list);

  std::vector<std::pair<int, int>> indexed;
  // A callback with two parameters receives the element first and its zero-based position second.
  ListExt::ForEach(list, [&](int v, int i) { indexed.push_back({v, i}); });
  EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{5, 0}, {6, 1}, {7, 2}}));

  // std::map iterates in key order, which makes the joined text predictable.
  const std::map<int, std::string> map{{1, "a"}, {2, "b"}};
  std::string joined;
  ListExt::ForEach(map, [&](const auto& pair) { joined += std::to_string(pair.first) + pair.second; });
  EXPECT_EQ(joined, "1a2b");
}

TEST(ListExtHaveAnyIndexOf, MatchesAndPositions) {
  const Ints list{3, 5, 7};
  EXPECT_TRUE(ListExt::HaveAny(list, [](int v) { return v == 5; }));
  EXPECT_FALSE(ListExt::HaveAny(list, [](int v) { return v == 4; }));
  // The predicate would accept anything, but an empty list has no element to offer it.
  EXPECT_FALSE(ListExt::HaveAny(Ints{}, [](int) { return true; }));

  EXPECT_EQ(ListExt::IndexOf(list, [](int v) { return v > 4; }), 1);
  EXPECT_EQ(ListExt::IndexOf(list, [](int v) { return v > 9; }), -1);

  // The position is that of the first element equal to the match, not the match's own.
  const std::vector<Tagged> tagged{{1, 'a'}, {2, 'x'}, {1, 'b'}};
  // The predicate matches only index 2, whose key is 1. Index 0 also has key 1 and so compares
  // equal, which makes the answer 0.
  EXPECT_EQ(ListExt::IndexOf(tagged, [](const Tagged& t) { return t.tag == 'b'; }), 0);
}

TEST(ListExtMap, GettersWithAndWithoutIndex) {
  const Ints list{1, 2, 3};
  EXPECT_EQ(ListExt::Map(list, [](int v) { return std::to_string(v * 2); }),
            (std::vector<std::string>{"2", "4", "6"}));
  // Position and value both enter the result: 1*10+0, 2*10+1 and 3*10+2 give 10, 21 and 32.
  EXPECT_EQ(ListExt::Map(list, [](int v, int i) { return v * 10 + i; }), (Ints{10, 21, 32}));
  const std::map<std::string, int> map{{"a", 1}, {"b", 2}};
  EXPECT_EQ(ListExt::Map(map, [](const auto& p) { return p.second; }), (Ints{1, 2}));
  EXPECT_EQ(ListExt::ToArray(list, [](int v) { return v + 1; }), (Ints{2, 3, 4}));
}

TEST(ListExtExtremes, MaxByTakesEarliestOfEqualKeys) {
  const std::vector<Tagged> items{{3, 'a'}, {7, 'b'}, {7, 'c'}};
  // The third argument is the value a key has to beat. 'b' and 'c' share key 7, and since a tie
  // doesn't replace the current best, the earlier 'b' stays.
  EXPECT_EQ(ListExt::MaxBy(items, [](const Tagged& t) { return t.key; }, -2147483648).tag, 'b');
  EXPECT_EQ(ListExt::MinBy(items, [](const Tagged& t) { return t.key; }, 2147483647).tag, 'a');

  const std::vector<std::shared_ptr<Tagged>> none;
  // With no elements the getter isn't run, so nothing is dereferenced and the default pointer
  // comes back.
  EXPECT_EQ(ListExt::MaxBy(none, [](const auto& t) { return t->key; }, -2147483648), nullptr);

  // No key beats the start value.
  EXPECT_EQ(ListExt::MaxBy(items, [](const Tagged& t) { return t.key; }, 7).tag, '\0');
}

TEST(ListExtExtremes, KeyTypesAndNaN) {
  struct V {
    char tag;
    double key;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so a NaN that became the current best could not be beaten
  // afterwards. It is placed first, in the middle and last to show that it is passed over in each
  // position.
  const std::vector<V> items{{'a', nan}, {'b', 2.0}, {'c', nan}, {'d', 5.0}, {'e', nan}};
  EXPECT_EQ(ListExt::MaxBy(items, [](const V& v) { return v.key; }, -2147483648).tag, 'd');
  EXPECT_EQ(ListExt::MaxBy(items, [](const V& v) { return static_cast<float>(v.key); }, -2147483648).tag, 'd');
  EXPECT_EQ(ListExt::MinBy(items, [](const V& v) { return static_cast<float>(v.key); }, 1e30f).tag, 'b');
  // The shift puts the keys above 32 bits: 5 << 33 has only zeros in its low 32 bits, so narrowing
  // the key to int would make the keys equal. NaN is swapped for 0 first because converting NaN to
  // an integer is undefined.
  EXPECT_EQ(ListExt::MaxBy(items, [](const V& v) { return static_cast<int64_t>(v.key == v.key ? v.key : 0) << 33; },
                           -2147483648)
                .tag,
            'd');
  // The start value 1 << 40 doesn't fit an int either. The NaN entries become 9, leaving 2 from
  // 'b' as the smallest key.
  EXPECT_EQ(ListExt::MinBy(items, [](const V& v) { return static_cast<int64_t>(v.key == v.key ? v.key : 9); },
                           int64_t{1} << 40)
                .tag,
            'b');
}

TEST(ListExtExtremes, MaxMinOverComparableValues) {
  const std::vector<std::string> words{"pear", "apple", "zoo", "zoo"};
  auto self = [](const std::string& s) { return s; };
  // A default-constructed string sorts before any non-empty word, so it serves as the lowest start
  // value.
  EXPECT_EQ(ListExt::Max(words, self, std::string()), "zoo");
  EXPECT_EQ(ListExt::Min(words, self, std::string("zzz")), "apple");
  // "zoo" sorts below "zzz", so no word beats the start value and a default string is returned.
  EXPECT_EQ(ListExt::Max(words, self, std::string("zzz")), "");
}

TEST(ListExtNeighbours, NextAndPrev) {
  const Ints list{10, 20, 30};
  struct Case {
    int from;
    bool loop;
    int next;
  };
  // Without looping, the last element has no successor and yields the default 0. A value that
  // isn't in the list (99) leads to the first element whether or not looping is on, as if its
  // position were -1.
  for (const Case& c : {Case{10, false, 20}, Case{30, false, 0}, Case{30, true, 10}, Case{99, false, 10},
                        Case{99, true, 10}}) {
    EXPECT_EQ(ListExt::Next(list, c.from, c.loop), c.next) << c.from << " loop " << c.loop;
  }
  EXPECT_EQ(ListExt::Prev(list, 20, false), 10);
  EXPECT_EQ(ListExt::Prev(list, 10, false), 0);
  EXPECT_EQ(ListExt::Prev(list, 10, true), 30);

  const std::vector<std::shared_ptr<int>> refs{std::make_shared<int>(1), std::make_shared<int>(2)};
  // Going past the end of a list of pointers gives null, the default of that element type.
  EXPECT_EQ(ListExt::Next(refs, refs[1], false), nullptr);
  EXPECT_EQ(ListExt::Next(refs, refs[0], false), refs[1]);
}

TEST(ListExtNeighbours, KeyedNextClampsOrLoops) {
  const std::vector<Tagged> list{{1, 'a'}, {2, 'b'}, {3, 'c'}};
  auto key = [](const Tagged& t) { return t.key; };
  // This form takes a key and returns a key, not an element. It also ends differently from the
  // plain form: at the last element it repeats that key instead of returning a default.
  EXPECT_EQ(ListExt::Next(list, 1, key, false), 2);
  EXPECT_EQ(ListExt::Next(list, 3, key, false), 3);  // the last stays last
  EXPECT_EQ(ListExt::Next(list, 3, key, true), 1);
  // An unknown key leads to the first one, just as an unknown value does in the plain form.
  EXPECT_EQ(ListExt::Next(list, 42, key, false), 1);
}

TEST(ListExtNeighbours, BadInputIsLoggedNotFatal) {
  test_support::LogCapture log;
  const Ints empty;
  EXPECT_EQ(ListExt::Next(empty, 1, true), 0);
  EXPECT_EQ(ListExt::Next(std::vector<Tagged>{}, 1, [](const Tagged& t) { return t.key; }, false), 0);
  // Here the list has elements but 7 isn't among them. Unlike Next, Prev treats an absent value as
  // an error and returns the default.
  EXPECT_EQ(ListExt::Prev(Ints{1, 2}, 7, true), 0);
  EXPECT_EQ(log.errors().size(), 3u);
  EXPECT_EQ(ListExt::Next(empty, 1, false), 0);  // plain end of list, no error
  EXPECT_EQ(log.errors().size(), 3u);
}

TEST(ListExtTakeOut, PopRemovesFirstEqualCopy) {
  Ints list{5, 3, 5};
  // The returned value is the last element, but the erased one is the first element equal to it.
  // Index 0 goes and {3, 5} remains, where a plain pop_back would leave {5, 3}.
  EXPECT_EQ(ListExt::Pop(list), 5);
  EXPECT_EQ(list, (Ints{3, 5}));
  EXPECT_EQ(ListExt::Pop(list), 5);
  EXPECT_EQ(list, (Ints{3}));

  Ints more{1, 2};
  EXPECT_EQ(ListExt::RemoveLast(more), 2);
  EXPECT_EQ(ListExt::Shift(more), 1);
  EXPECT_TRUE(more.empty());
  // RemoveLast on an empty list quietly gives the default, whereas Pop, PopRandom and Shift throw.
  EXPECT_EQ(ListExt::RemoveLast(more), 0);
}

TEST(ListExtTakeOut, EmptyListsRaise) {
  Ints empty;
  // The unary plus turns each captureless lambda into a plain function pointer. The three then
  // share one type, which the braced list needs for its element type to be deduced.
  for (auto take : {+[](Ints& l) { return ListExt::Pop(l); }, +[](Ints& l) { return ListExt::PopRandom(l); },
                    +[](Ints& l) { return ListExt::Shift(l); }}) {
    try {
      take(empty);
      // Reached only when the call returned normally, so a missing exception can't pass unnoticed.
      ADD_FAILURE() << "no error raised";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "List is empty!");
    }
  }
}

TEST(ListExtTakeOut, PopRandomRemovesFirstEqualOfTheDrawn) {
  const Ints original{5, 3, 5, 8};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    platform::Random::InitState(seed);
    Ints list = original;
    const int taken = ListExt::PopRandom(list);
    Ints expected = original;
    // The expectation is built from the returned value, so it holds for whichever index was drawn.
    // If the 5 at index 2 is drawn, the 5 at index 0 is the one erased, leaving {3, 5, 8}.
    expected.erase(std::find(expected.begin(), expected.end(), taken));
    EXPECT_EQ(list, expected) << "seed " << seed;
  }
  Ints one{4};
  EXPECT_EQ(ListExt::PopRandom(one), 4);
  EXPECT_TRUE(one.empty());
}

TEST(ListExtTakeOut, RemoveAndRemoveAll) {
  Ints list{1, 2, 3, 2, 4};
  EXPECT_EQ(ListExt::Remove(list, [](int v) { return v == 2; }), 2);
  EXPECT_EQ(list, (Ints{1, 3, 2, 4}));
  // Without a match the list stays as it was and the default is returned.
  EXPECT_EQ(ListExt::Remove(list, [](int v) { return v == 9; }), 0);
  EXPECT_EQ(list, (Ints{1, 3, 2, 4}));

  // Remove takes out the first element equal to the match.
  std::vector<Tagged> tagged{{1, 'a'}, {2, 'x'}, {1, 'b'}};
  // The returned element is the match itself, 'b' from index 2, while the erased one is the equal
  // element at index 0. That is why 'b' is both returned and still in the list.
  EXPECT_EQ(ListExt::Remove(tagged, [](const Tagged& t) { return t.tag == 'b'; }).tag, 'b');
  ASSERT_EQ(tagged.size(), 2u);
  EXPECT_EQ(tagged[0].tag, 'x');
  EXPECT_EQ(tagged[1].tag, 'b');

  Ints all{1, 2, 3, 4, 5, 6};
  // The predicate form hands back the removed elements in list order, and the survivors keep their
  // order too.
  EXPECT_EQ(ListExt::RemoveAll(all, [](int v) { return v % 2 == 0; }), (Ints{2, 4, 6}));
  EXPECT_EQ(all, (Ints{1, 3, 5}));

  Ints withDups{1, 2, 2, 3, 4};
  // The form taking a list of values returns how many elements went: both 2s and the 4 make 3. The
  // absent 9 adds nothing.
  EXPECT_EQ(ListExt::RemoveAll(withDups, Ints{2, 4, 9}), 3);
  EXPECT_EQ(withDups, (Ints{1, 3}));
}

TEST(ListExtEdit, ReplaceAndUnshift) {
  Ints list{1, 2, 3};
  ListExt::Replace(list, 9, 1);
  // Index 3 equals the size and so lies just past the end. It is ignored, as is -1 on the next
  // line, and the list doesn't grow.
  ListExt::Replace(list, 7, 3);
  ListExt::Replace(list, 7, -1);
  EXPECT_EQ(list, (Ints{1, 9, 3}));
  // Unshift returns the same list by reference, not a copy, so calls can be chained.
  Ints& same = ListExt::Unshift(list, 0);
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list, (Ints{0, 1, 9, 3}));
}

TEST(ListExtRandom, OneElement) {
  const Ints one{7};
  EXPECT_EQ(ListExt::Random(one), 7);
  EXPECT_EQ(ListExt::Random(one, {7}), 0);
  EXPECT_EQ(ListExt::Random(one, {3}), 0);  // any exclusion gives the default
  EXPECT_EQ(ListExt::Random(Ints{}), 0);

  auto p = std::make_shared<int>(1);
  const std::vector<std::shared_ptr<int>> refs{p};
  EXPECT_EQ(ListExt::Random(refs, {nullptr}), p);  // a null first exclusion counts as none
  // The excluded pointer is a different object that merely points to an equal number. It still
  // counts as an exclusion, so a list of one gives the default.
  EXPECT_EQ(ListExt::Random(refs, {std::make_shared<int>(1)}), nullptr);
}

TEST(ListExtRandom, ExclusionsAreNeverDrawn) {
  platform::Random::InitState(3);
  const Ints two{1, 2};
  // With 1 excluded, 2 is the only candidate left, so the result holds for any draw.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ListExt::Random(two, {1}), 2);
  const Ints four{1, 2, 3, 4};
  for (int i = 0; i < 200; ++i) {
    const int v = ListExt::Random(four, std::vector<int>{2, 4});
    EXPECT_TRUE(v == 1 || v == 3) << v;
  }
}

TEST(ListExtRandom, ExhaustedExclusionsGiveDefaultWithoutDrawing) {
  const Ints two{1, 2};
  const int expected = PeekDraw(11, 0);
  // PeekDraw has moved the engine on, so it is seeded again. If the call below drew even once, the
  // check after it would see the seed's second value instead of its first.
  platform::Random::InitState(11);
  EXPECT_EQ(ListExt::Random(two, {1, 2}), 0);
  EXPECT_EQ(platform::Random::Range(0, 1000000), expected);
}

TEST(ListExtRandom, EveryElementExcludedByFewerExclusionsEnds) {
  platform::Random::InitState(5);
  // One exclusion rules out three elements, so comparing the two counts (1 against 3) doesn't
  // reveal that nothing is left. Redrawing until an allowed element turns up would not end here.
  EXPECT_EQ(ListExt::Random(Ints{5, 5, 5}, {5}), 0);
  EXPECT_EQ(ListExt::Random(Ints{5, 5, 7}, std::vector<int>{5, 7}), 0);
  const std::vector<std::shared_ptr<int>> refs(4, std::make_shared<int>(1));
  EXPECT_EQ(ListExt::Random(refs, {refs[0]}), nullptr);
}

TEST(ListExtRandom, DrawsLikeAPlainRetryLoop) {
  // The check for an allowed element must not add draws: the pick equals the first allowed index drawn.
  const Ints list{10, 20, 30, 40};
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    platform::Random::InitState(seed);
    int expected = 0;
    do {
      // The upper bound of Range is exclusive, so the draws are the indexes 0 to 3. Each draw of
      // index 1, the excluded 20, costs one more draw.
      expected = list[static_cast<size_t>(platform::Random::Range(0, 4))];
    } while (expected == 20);
    const int after = platform::Random::Range(0, 1000000);

    platform::Random::InitState(seed);
    EXPECT_EQ(ListExt::Random(list, {20}), expected) << "seed " << seed;
    // Equal follow-up values show that the engine advanced by the same number of draws in both
    // runs, not merely that the picks agree.
    EXPECT_EQ(platform::Random::Range(0, 1000000), after);
  }
}

TEST(ListExtRandom, OverMapPairs) {
  platform::Random::InitState(9);
  const std::map<int, std::string> map{{1, "a"}, {2, "b"}};
  for (int i = 0; i < 20; ++i) {
    // The map's own pairs have a const key, while the exclusion is written as a plain pair and
    // still has to match.
    EXPECT_EQ(ListExt::Random(map, {std::pair<int, std::string>{1, "a"}}).second, "b");
  }
  // A bare int as the second argument is an amount, not an exclusion. Asking for 5 out of 2 gives
  // both entries.
  EXPECT_EQ(ListExt::Random(map, 5).size(), 2u);
}

TEST(ListExtRandomAmount, FewAllowedComeInSequenceOrder) {
  const Ints list{1, 2, 3, 4, 5};
  EXPECT_EQ(ListExt::Random(list, 5, {2, 4}), (Ints{1, 3, 5}));
  // The boundary case: exactly as many are wanted as are allowed (3), and they still come in list
  // order instead of a random one.
  EXPECT_EQ(ListExt::Random(list, 3, {2, 4}), (Ints{1, 3, 5}));
  EXPECT_TRUE(ListExt::Random(Ints{}, 2).empty());
  EXPECT_TRUE(ListExt::Random(list, 0).empty());
}

TEST(ListExtRandomAmount, DistinctPicksInDrawOrder) {
  const Ints list{1, 2, 3, 4, 5, 6};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    platform::Random::InitState(seed);
    const Ints picks = ListExt::Random(list, 3, std::vector<int>{6});
    ASSERT_EQ(picks.size(), 3u);
    Ints sorted = picks;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal picks would be neighbours, so finding no such pair proves them
    // distinct. A copy is sorted because the draw order of picks is compared later.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::find(picks.begin(), picks.end(), 6), picks.end());

    // Replays the same draws over the remaining pool.
    platform::Random::InitState(seed);
    Ints pool{1, 2, 3, 4, 5};
    Ints expected;
    for (int i = 0; i < 3; ++i) {
      // The range shrinks with the pool: 5, then 4, then 3 candidates. Drawing index 1 twice gives
      // 2 and then 3, because erasing 2 moves 3 into its place.
      const size_t at = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(pool.size())));
      expected.push_back(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    EXPECT_EQ(picks, expected);
  }
}

TEST(ListExtShuffle, KeepsTheElements) {
  platform::Random::InitState(21);
  Ints list(50);
  for (int i = 0; i < 50; ++i) list[static_cast<size_t>(i)] = i;
  Ints shuffled = list;
  ListExt::Shuffle(shuffled);
  // The fixed seed makes this check repeatable. Sorting afterwards and comparing with the
  // untouched list shows that no element was lost or doubled.
  EXPECT_NE(shuffled, list);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, list);

  Ints one{3}, none;
  ListExt::Shuffle(one);
  ListExt::Shuffle(none);
  EXPECT_EQ(one, (Ints{3}));
  EXPECT_TRUE(none.empty());
}

TEST(ListExtSort, FloatKeysWithManyEqualsAndNaN) {
  struct V {
    int id;
    float key;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<V> list;
  // Each seventh key is NaN and the rest cycle through 1.5, 2.0 and 2.5. This gives long runs of
  // equal keys with NaN scattered among them.
  for (int i = 0; i < 300; ++i) list.push_back({i, i % 7 == 0 ? nan : static_cast<float>(i % 3) * 0.5f + 1.5f});
  list.push_back({1000, 2.0f});
  list.push_back({1001, 1.5f});

  auto key = [](const V& v) { return v.key; };
  // A plain < is not a valid ordering once NaN is present, so NaN is ranked after the numbers by
  // hand.
  auto sortedAsc = [](const V& a, const V& b) {
    if (std::isnan(a.key)) return false;
    if (std::isnan(b.key)) return true;
    return a.key < b.key;
  };
  // Works on a copy, so the order under test isn't disturbed. Comparing the sorted ids before and
  // after shows that the same elements are still there, without demanding an order among equal
  // keys.
  auto ids = [](std::vector<V> l) {
    std::vector<int> out;
    for (const V& v : l) out.push_back(v.id);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = ids(list);

  ListExt::SortAsc(list, key);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), sortedAsc));
  EXPECT_EQ(list.front().key, 1.5f);
  EXPECT_TRUE(std::isnan(list.back().key));
  EXPECT_EQ(ids(list), before);

  ListExt::SortDesc(list, key);
  // NaN keys stay at the end in descending order as well, so this isn't simply the ascending order
  // reversed.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const V& a, const V& b) {
    if (std::isnan(a.key)) return false;
    if (std::isnan(b.key)) return true;
    return a.key > b.key;
  }));
  EXPECT_EQ(list.front().key, 2.5f);
  EXPECT_EQ(ids(list), before);
}

TEST(ListExtSort, IntKeysAtTheLimits) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Subtracting these keys would overflow.
  Ints list{kMax, 0, kMin, -1, kMax, kMin, 5, 5, 5, 1, kMax};
  auto self = [](int v) { return v; };
  ListExt::SortAsc(list, self);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  EXPECT_EQ(list.front(), kMin);
  ListExt::SortDesc(list, self);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), std::greater<>()));
  EXPECT_EQ(list.front(), kMax);

  // Two hundred identical keys leave a sort nothing to split by. It still has to finish and keep
  // all of them.
  Ints equal(200, 3);
  ListExt::SortAsc(equal, self);
  EXPECT_EQ(equal, Ints(200, 3));
}

TEST(ListExtSubList, Runs) {
  const std::vector<char> list{'a', 'b', 'c', 'd'};
  struct Case {
    int from, amount;
    bool loop;
    std::string expected;
  };
  // Looping wraps past the end but takes each element at most once: from 2 with amount 10 gives
  // "cdab", not ten letters. A start equal to the size gives nothing even when looping, since
  // there is no element to begin at.
  for (const Case& c : {Case{2, 3, true, "cda"}, Case{2, 3, false, "cd"}, Case{1, 2, false, "bc"},
                        Case{2, 10, true, "cdab"}, Case{0, 10, true, "abcd"}, Case{4, 2, true, ""},
                        Case{7, 1, false, ""}, Case{1, 0, true, ""}}) {
    const auto out = ListExt::SubList(list, c.from, c.amount, c.loop);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.from << "/" << c.amount << "/" << c.loop;
  }
  const auto rest = ListExt::SubList(list, 1);
  EXPECT_EQ(std::string(rest.begin(), rest.end()), "bcd");

  test_support::LogCapture log;
  // Looping doesn't make a negative start count from the end. It is reported once and yields an
  // empty list.
  EXPECT_TRUE(ListExt::SubList(list, -1, 2, true).empty());
  EXPECT_EQ(log.errors().size(), 1u);
}

TEST(ListExtMaps, LaterKeyWinsAndGroupsKeepOrder) {
  const std::vector<Tagged> items{{1, 'a'}, {2, 'b'}, {1, 'c'}};
  auto key = [](const Tagged& t) { return t.key; };
  auto tag = [](const Tagged& t) { return t.tag; };

  const auto byKey = ListExt::ToMap(items, key);
  ASSERT_EQ(byKey.size(), 2u);
  // Key 1 occurs twice, and the later element 'c' overwrites 'a'.
  EXPECT_EQ(byKey.at(1).tag, 'c');

  // The map template can be chosen explicitly, and a second getter then supplies the stored
  // values.
  const auto tags = ListExt::ToMap<std::map>(items, key, tag);
  EXPECT_EQ(tags, (std::map<int, char>{{1, 'c'}, {2, 'b'}}));

  const auto lists = ListExt::ToListMap(items, key);
  ASSERT_EQ(lists.at(1).size(), 2u);
  EXPECT_EQ(lists.at(1)[0].tag, 'a');
  EXPECT_EQ(lists.at(1)[1].tag, 'c');
  EXPECT_EQ(ListExt::ToListMap(items, key, tag).at(1), (std::vector<char>{'a', 'c'}));

  const auto counts = ListExt::ToMapCount(items, key);
  EXPECT_EQ(counts.at(1), 2);
  EXPECT_EQ(counts.at(2), 1);

  // Over a dictionary's pairs.
  const std::map<std::string, int> source{{"x", 1}, {"y", 2}};
  const auto swapped = ListExt::ToMap(source, [](const auto& p) { return p.second; },
                                      [](const auto& p) { return p.first; });
  EXPECT_EQ(swapped.at(2), "y");
  EXPECT_TRUE(ListExt::ToMap(std::vector<Tagged>{}, key).empty());
}

}  // namespace
