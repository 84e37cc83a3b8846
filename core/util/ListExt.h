/*
 * Templates that search, pick, sort, slice and regroup sequences: a detail namespace holds the
 * shared rules, and a struct of static calls without state builds on them. Element types, equality
 * and single removals go through the detail helpers, so the calls agree on what counts as the same
 * element: value equality where the type has it, otherwise the object's address. Random picks draw
 * an index from platform::Random, so a seeded run repeats only while the number and order of draws
 * stay the same.
 */
#pragma once
// Helpers over sequences and lists (std::vector). "The default" is T{}: nullptr for pointers, 0 for numbers.
// Random choices use the engine's one random source, so seeded runs repeat.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"

namespace listext_detail {

// Map pairs come out of a map as pair<const K, V>; lists built from them hold pair<K, V>.
template <class T>
struct Storable {
  using type = std::remove_cvref_t<T>;
};
// A pair with a const key cannot be assigned, and erasing from or sorting a vector assigns its
// elements. Dropping the const lets lists built from a map be edited.
template <class K, class V>
struct Storable<std::pair<const K, V>> {
  using type = std::pair<K, V>;
};

// Taken from iterating a const Seq, then stripped of reference and const, so results are copies
// that outlive the sequence. For std::map<int, float> it is std::pair<int, float>.
template <class Seq>
using Elem = typename Storable<std::remove_cvref_t<std::ranges::range_reference_t<const Seq&>>>::type;

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Elements that stand for a reference and can be null.
template <class T>
inline constexpr bool kIsReference = std::is_pointer_v<T> || IsSharedPtr<T>::value;

// The concept asks for more than one working ==: the two types must also compare with themselves
// and share a common type. Types that fall short are compared by address, so a copy differs from
// its original. Shared pointers compare equal when they point to the same object, whatever the
// contents.
template <class A, class B>
bool Equals(const A& a, const B& b) {
  if constexpr (std::equality_comparable_with<const A&, const B&>) {
    return a == b;
  } else {
    // No equality of its own: identity.
    return static_cast<const void*>(std::addressof(a)) == static_cast<const void*>(std::addressof(b));
  }
}

template <class Seq, class T>
bool Contains(const Seq& range, const T& value) {
  for (const auto& item : range)
    if (Equals(item, value)) return true;
  return false;
}

// Removes the first element equal to `value`; without an equality, the element at `fallbackIndex`.
template <class T>
void RemoveFirstEqual(std::vector<T>& list, const T& value, size_t fallbackIndex) {
  // The search runs from the front, so with duplicates the element that goes can sit before the
  // one the caller looked at. Without an equality, `fallbackIndex` has to be the position `value`
  // was copied from.
  if constexpr (std::equality_comparable<T>) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
  } else {
    if (fallbackIndex < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(fallbackIndex));
  }
}

// A vector is copied whole. The general overload below converts item by item, which is where the
// const key of a map pair is dropped.
template <class T>
std::vector<Elem<std::vector<T>>> ToVector(const std::vector<T>& seq) {
  return seq;
}
template <class Seq>
std::vector<Elem<Seq>> ToVector(const Seq& seq) {
  std::vector<Elem<Seq>> out;
  for (const auto& item : seq) out.push_back(Elem<Seq>(item));
  return out;
}

template <class Key>
struct SortLess {
  // A strict weak order: NaN keys are equivalent to each other and go after every number.
  bool operator()(const Key& a, const Key& b) const {
    if constexpr (std::is_floating_point_v<Key>) {
      // `a` is tested first so that two NaN keys give false in both directions. Testing `b` first
      // would make each less than the other, which breaks the order std::sort depends on.
      if (std::isnan(a)) return false;
      if (std::isnan(b)) return true;
    }
    return a < b;
  }
};

// The NaN tests are not mirrored along with the comparison: SortLess with swapped arguments would
// put the NaN keys first.
template <class Key>
struct SortGreater {
  // Descending, NaN keys still last.
  bool operator()(const Key& a, const Key& b) const {
    if constexpr (std::is_floating_point_v<Key>) {
      if (std::isnan(a)) return false;
      if (std::isnan(b)) return true;
    }
    return b < a;
  }
};

}  // namespace listext_detail

// Overloads that share a name are mostly told apart by their constraints, such as whether an
// argument can be called with an element. Loosening a constraint can make calls ambiguous or move
// them to another overload.
struct ListExt {
  // type_identity_t keeps `value` out of deduction, so T comes from the list and a plain 0 can
  // fill a list of floats. `value` must not refer to an element of `list`, because clear destroys
  // those first. A negative amount leaves the list empty.
  template <class T>
  static void Fill(std::vector<T>& list, int amount, const std::type_identity_t<T>& value) {
    list.clear();
    for (int i = 0; i < amount; ++i) list.push_back(value);
  }
  // The creator runs once per element, so a list of shared pointers can get separate objects,
  // where the overload above repeats one value.
  template <class T, class Creator>
    requires std::invocable<Creator&> && std::convertible_to<std::invoke_result_t<Creator&>, T>
  static void Fill(std::vector<T>& list, int amount, Creator&& creator) {
    list.clear();
    for (int i = 0; i < amount; ++i) list.push_back(creator());
  }

  // Stops at the first match and returns a copy. A found element that equals the default cannot be
  // told from no match.
  template <std::ranges::input_range Seq, class Pred>
  static listext_detail::Elem<Seq> Find(const Seq& seq, Pred&& predict) {
    for (const auto& item : seq)
      if (predict(item)) return item;
    return {};
  }

  // Stops once the result holds exactly `maxAmount` elements.
  template <std::ranges::input_range Seq, class Pred>
  static std::vector<listext_detail::Elem<Seq>> FindAll(const Seq& seq, Pred&& predict,
                                                        int maxAmount = std::numeric_limits<int32_t>::max()) {
    std::vector<listext_detail::Elem<Seq>> out;
    for (const auto& item : seq) {
      // The size is compared after the push, so the limit works from 1 up. With a limit of 2 and
      // matches at positions 0, 3 and 5, the walk ends at position 3.
      if (predict(item)) out.push_back(item);
      if (static_cast<int64_t>(out.size()) == maxAmount) break;
    }
    return out;
  }

  // The action takes (item) or (item, index).
  template <std::ranges::input_range Seq, class Action>
  static void ForEach(Seq&& seq, Action&& action) {
    int index = 0;
    for (auto&& item : seq) {
      // The two-argument form is tried first, so an action that accepts both gets the index. Items
      // are passed on as the sequence yields them, so an action can change elements in place, but
      // it must not add to or remove from a vector being walked.
      if constexpr (std::invocable<Action&, decltype(item), int>) {
        action(item, index);
      } else {
        action(item);
      }
      ++index;
    }
  }

  template <std::ranges::input_range Seq, class Pred>
  static bool HaveAny(const Seq& list, Pred&& predict) {
    for (const auto& item : list)
      if (predict(item)) return true;
    return false;
  }

  // Position of the first element equal to the first match; -1 when nothing matches.
  template <class T, class Pred>
    requires std::predicate<Pred&, const T&>
  static int IndexOf(const std::vector<T>& list, Pred&& predicate) {
    // The match and the result can differ when == looks at part of an element. If items compare by
    // id alone and the predicate asks for level 2, the list {id 1 level 1, id 1 level 2} matches
    // at position 1 but yields 0.
    for (size_t i = 0; i < list.size(); ++i) {
      if (!predicate(list[i])) continue;
      for (size_t j = 0; j < i; ++j)
        if (listext_detail::Equals(list[j], list[i])) return static_cast<int>(j);
      return static_cast<int>(i);
    }
    return -1;
  }

  // The getter takes (item) or (item, index).
  template <std::ranges::input_range Seq, class Getter>
  static auto Map(const Seq& seq, Getter&& getter) {
    using Item = std::ranges::range_reference_t<const Seq&>;
    // A getter that accepts both forms gets the index. Its results are stored by value, even when
    // it returns references.
    if constexpr (std::invocable<Getter&, Item, int>) {
      std::vector<std::remove_cvref_t<std::invoke_result_t<Getter&, Item, int>>> out;
      int index = 0;
      for (const auto& item : seq) out.push_back(getter(item, index++));
      return out;
    } else {
      std::vector<std::remove_cvref_t<std::invoke_result_t<Getter&, Item>>> out;
      for (const auto& item : seq) out.push_back(getter(item));
      return out;
    }
  }

  // The earliest element whose value beats `initValue` and every earlier value; the default when none does.
  template <std::ranges::input_range Seq, class Getter, class Value>
  static listext_detail::Elem<Seq> Max(const Seq& seq, Getter&& valueGetter, Value initValue) {
    // The comparison is strict and `initValue` is no candidate: for {3, 7, 7} a start of 0 gives
    // the first 7, and a start of 7 gives the default. The running best is kept in the type of
    // `initValue`, so that type must be able to hold the getter's values: pass 0.0f for a float
    // getter.
    return Extreme(seq, valueGetter, initValue, [](const auto& v, const auto& best) { return best < v; });
  }
  template <std::ranges::input_range Seq, class Getter, class Value>
  static listext_detail::Elem<Seq> Min(const Seq& seq, Getter&& valueGetter, Value initValue) {
    // Here `initValue` is an upper bound: with 10, the values {12, 9, 9} give the first 9, while
    // {12, 11} give the default.
    return Extreme(seq, valueGetter, initValue, [](const auto& v, const auto& best) { return v < best; });
  }

  // Keyed extremes: the key type is the getter's (32/64-bit integer, float, double); a NaN key never wins.
  template <std::ranges::input_range Seq, class Getter, class Start>
    requires std::is_arithmetic_v<std::remove_cvref_t<std::invoke_result_t<Getter&, const listext_detail::Elem<Seq>&>>>
  static listext_detail::Elem<Seq> MaxBy(const Seq& seq, Getter&& valueGetter, Start start) {
    using Key = std::remove_cvref_t<std::invoke_result_t<Getter&, const listext_detail::Elem<Seq>&>>;
    // The start is cast to the key type, so the running best keeps the key's precision even when
    // the caller passes a plain 0.
    return Extreme(seq, valueGetter, static_cast<Key>(start),
                   [](const Key& v, const Key& best) { return v > best; });
  }
  template <std::ranges::input_range Seq, class Getter, class Start>
    requires std::is_arithmetic_v<std::remove_cvref_t<std::invoke_result_t<Getter&, const listext_detail::Elem<Seq>&>>>
  static listext_detail::Elem<Seq> MinBy(const Seq& seq, Getter&& valueGetter, Start start) {
    using Key = std::remove_cvref_t<std::invoke_result_t<Getter&, const listext_detail::Elem<Seq>&>>;
    // Being strict, this passes over an element whose key equals the start, even when the start is
    // the largest value of the key type.
    return Extreme(seq, valueGetter, static_cast<Key>(start),
                   [](const Key& v, const Key& best) { return v < best; });
  }

  // The element after `from` (the first element when `from` is absent); past the end the default, or the
  // first element with `loop`.
  template <class T>
  static T Next(const std::vector<T>& list, const std::type_identity_t<T>& from, bool loop) {
    const size_t count = list.size();
    // PositionOf gives -1 for an absent element, so adding 1 lands on index 0, the first element.
    const size_t i = static_cast<size_t>(PositionOf(list, from) + 1);
    if (loop) {
      // The modulo below would divide by zero on an empty list. With three elements, stepping from
      // the last gives 3 % 3 = 0.
      if (count == 0) {
        platform::Log::Error("ListExt.Next: can not loop over an empty list");
        return T{};
      }
      return list[i % count];
    }
    if (i >= count) return T{};
    return list[i];
  }

  // The key of the element after the one whose key equals `from`; without `loop` the last element stays last.
  template <class T, class Getter, class Key>
    requires std::invocable<Getter&, const T&>
  static auto Next(const std::vector<T>& list, const Key& from, Getter&& getter, bool loop)
      -> std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>> {
    using Result = std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>;
    const size_t count = list.size();
    // An empty list has to leave here: below, the modulo would divide by zero and count - 1 would
    // wrap around.
    if (count == 0) {
      platform::Log::Error("ListExt.Next: can not take a key from an empty list");
      return Result{};
    }
    // Position 0 stands when no key matches, so an unknown key leads to the first element.
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
      if (listext_detail::Equals(getter(list[i]), from)) {
        pos = i + 1;
        break;
      }
    }
    // With three elements and a match on the last, pos is 3: looping turns it into 0, otherwise it
    // is held at 2.
    pos = loop ? pos % count : std::min(pos, count - 1);
    return getter(list[pos]);
  }

  // The element before `from`; before the first the default, or the last element with `loop`.
  template <class T>
  static T Prev(const std::vector<T>& list, const std::type_identity_t<T>& from, bool loop) {
    const int p = PositionOf(list, from);
    // Unlike Next, an absent element is reported and does not fall back to an end of the list.
    if (p < 0) {
      platform::Log::Error("ListExt.Prev: the element is not in the list");
      return T{};
    }
    if (p >= 1) return list[static_cast<size_t>(p - 1)];
    // Position 0 was found in the list, so the list is not empty and back() is valid.
    return loop ? list.back() : T{};
  }

  // Takes the last element, then removes the first element equal to it (with duplicates an earlier copy).
  template <class T>
  static T Pop(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("List is empty!");
    // A copy is needed because the removal below erases from the list. {5, 7, 5} returns 5 and
    // leaves {7, 5}.
    T result = list.back();
    listext_detail::RemoveFirstEqual(list, result, list.size() - 1);
    return result;
  }

  template <class T>
  static T PopRandom(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("List is empty!");
    // A single element is taken without a draw, so this case does not advance the random source.
    if (list.size() == 1) return Pop(list);
    // Relies on Range leaving out its upper bound for integers; size() itself would be past the
    // end.
    const size_t index = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(list.size())));
    T result = list[index];
    listext_detail::RemoveFirstEqual(list, result, index);
    return result;
  }

  // One element drawn at random that is not among `excepts`; the default when none can be drawn.
  template <std::ranges::input_range Seq>
  static listext_detail::Elem<Seq> Random(const Seq& seq, std::initializer_list<listext_detail::Elem<Seq>> excepts = {}) {
    return RandomExcept(seq, excepts);
  }
  // Takes exclusions gathered at run time; a braced list written at the call binds to the overload
  // above.
  template <std::ranges::input_range Seq>
  static listext_detail::Elem<Seq> Random(const Seq& seq, const std::vector<listext_detail::Elem<Seq>>& excepts) {
    return RandomExcept(seq, excepts);
  }

  // `amount` distinct picks in drawing order; all allowed elements in sequence order when there are too few.
  template <std::ranges::input_range Seq>
  static std::vector<listext_detail::Elem<Seq>> Random(const Seq& seq, int amount,
                                                       std::initializer_list<listext_detail::Elem<Seq>> excepts = {}) {
    return RandomAmount(seq, amount, excepts);
  }
  template <std::ranges::input_range Seq>
  static std::vector<listext_detail::Elem<Seq>> Random(const Seq& seq, int amount,
                                                       const std::vector<listext_detail::Elem<Seq>>& excepts) {
    return RandomAmount(seq, amount, excepts);
  }

  // Removes the first element equal to the first match and returns the match; the default when none matches.
  template <class T, class Pred>
    requires std::predicate<Pred&, const T&>
  static T Remove(std::vector<T>& list, Pred&& predicate) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (!predicate(list[i])) continue;
      // Copied before the removal, which can erase this element or an earlier equal one and shifts
      // those after it.
      T result = list[i];
      listext_detail::RemoveFirstEqual(list, result, i);
      return result;
    }
    return T{};
  }

  // Removes every match; returns them in their former order.
  template <class T, class Pred>
    requires std::predicate<Pred&, const T&>
  static std::vector<T> RemoveAll(std::vector<T>& list, Pred&& predicate) {
    std::vector<T> removed;
    std::vector<T> kept;
    // Items are tested in order and then moved into one of the two lists, so both keep the former
    // order. The predicate must not look into `list` itself, whose earlier elements have already
    // been moved from.
    for (auto& item : list) (predicate(item) ? removed : kept).push_back(std::move(item));
    list = std::move(kept);
    return removed;
  }

  // Removes every element contained in `subList`; returns how many went.
  template <class T>
  static int RemoveAll(std::vector<T>& list, const std::vector<T>& subList) {
    const auto before = list.size();
    // Duplicates go as well: {1, 2, 1, 3} without {1} leaves {2, 3} and returns 2. `subList` must
    // be a different vector, since `list` is rearranged while it is searched. The cost grows with
    // the product of both sizes.
    std::erase_if(list, [&](const T& item) { return listext_detail::Contains(subList, item); });
    return static_cast<int>(before - list.size());
  }

  template <class T>
  static T RemoveLast(std::vector<T>& list) {
    // An empty list is a normal case here and gives the default, where Pop throws.
    if (list.empty()) return T{};
    return Pop(list);
  }

  template <class T>
  static void Replace(std::vector<T>& list, const std::type_identity_t<T>& t, int index) {
    // An index outside the list is ignored, and one equal to the size does not append. The sign is
    // tested before the cast, which would turn -1 into a huge position.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    list[static_cast<size_t>(index)] = t;
  }

  template <class T>
  static T Shift(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("List is empty!");
    // Works by position, not equality, so the front element can be moved out. The erase then
    // shifts the rest down, which takes time in proportion to the length.
    T result = std::move(list.front());
    list.erase(list.begin());
    return result;
  }

  // Returns the same list by reference so that calls can be chained. Iterators and references into
  // the list do not survive the insert.
  template <class T>
  static std::vector<T>& Unshift(std::vector<T>& list, const std::type_identity_t<T>& t) {
    list.insert(list.begin(), t);
    return list;
  }

  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    // Slot k is filled from the positions k to count - 1, so settled slots are not touched again.
    // The last slot has no choice left: four elements take three draws, and zero or one take none.
    for (int k = 0; k + 1 < count; ++k) {
      const int j = platform::Random::Range(k, count);
      using std::swap;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(j)]);
    }
  }

  // Unstable sorts by key; equal keys end up adjacent in any order, NaN keys last.
  template <class T, class Getter>
    requires std::is_arithmetic_v<std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>>
  static void SortAsc(std::vector<T>& list, Getter&& getter) {
    using Key = std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>;
    // The getter runs anew for each comparison, so it must give the same key for the same element
    // throughout the sort.
    listext_detail::SortLess<Key> less;
    std::sort(list.begin(), list.end(), [&](const T& a, const T& b) { return less(getter(a), getter(b)); });
  }
  template <class T, class Getter>
    requires std::is_arithmetic_v<std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>>
  static void SortDesc(std::vector<T>& list, Getter&& getter) {
    using Key = std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>;
    listext_detail::SortGreater<Key> greater;
    std::sort(list.begin(), list.end(), [&](const T& a, const T& b) { return greater(getter(a), getter(b)); });
  }

  // A run from `fromIdx`; with `allowLoop` it wraps to the start and stops on coming back to `fromIdx`.
  template <class T>
  static std::vector<T> SubList(const std::vector<T>& list, int fromIdx, int amount, bool allowLoop) {
    std::vector<T> out;
    if (fromIdx < 0) {
      platform::Log::Error("ListExt.SubList: negative start index " + std::to_string(fromIdx));
      return out;
    }
    const size_t count = list.size();
    const size_t start = static_cast<size_t>(fromIdx);
    size_t index = start;
    // From {a, b, c, d, e}, start 3 and amount 4 with looping give d, e, a, b; amount 9 stops
    // after c, when the index is back at 3. A start past the end or an amount below 1 gives an
    // empty list.
    while (index < count && static_cast<int64_t>(out.size()) < amount) {
      out.push_back(list[index]);
      ++index;
      // The wrap has to come before the test below: with a start of 0 the index must become 0
      // again for the run to end after one round.
      if (allowLoop && index == count) index = 0;
      if (index == start) break;
    }
    return out;
  }
  template <class T>
  static std::vector<T> SubList(const std::vector<T>& list, int fromIdx) {
    // A start beyond the size makes the amount negative, which gives an empty list; a negative
    // start is logged by the overload above.
    return SubList(list, fromIdx, static_cast<int>(list.size()) - fromIdx, false);
  }

  template <class T, class Getter>
  static auto ToArray(const std::vector<T>& list, Getter&& getter) {
    // The length is known in advance, so one reservation covers the pushes. Unlike Map, the getter
    // is not offered an index.
    std::vector<std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>> out;
    out.reserve(list.size());
    for (const auto& item : list) out.push_back(getter(item));
    return out;
  }

  // Dictionary builders; the map type is chosen by `MapT` (std::unordered_map unless told otherwise).
  // A later element with an equal key replaces the earlier one.
  template <template <class...> class MapT = std::unordered_map, std::ranges::input_range Seq, class KeyGetter>
  static auto ToMap(const Seq& seq, KeyGetter&& keyGetter) {
    using E = listext_detail::Elem<Seq>;
    using K = std::remove_cvref_t<std::invoke_result_t<KeyGetter&, const E&>>;
    MapT<K, E> out;
    // insert_or_assign lets the later element win without requiring a default constructor, which
    // operator[] would need.
    for (const auto& item : seq) out.insert_or_assign(keyGetter(item), E(item));
    return out;
  }
  template <template <class...> class MapT = std::unordered_map, std::ranges::input_range Seq, class KeyGetter,
            class ValueGetter>
  static auto ToMap(const Seq& seq, KeyGetter&& keyGetter, ValueGetter&& valueGetter) {
    using E = listext_detail::Elem<Seq>;
    using K = std::remove_cvref_t<std::invoke_result_t<KeyGetter&, const E&>>;
    using V = std::remove_cvref_t<std::invoke_result_t<ValueGetter&, const E&>>;
    MapT<K, V> out;
    // The value getter also runs for elements that a later one replaces.
    for (const auto& item : seq) out.insert_or_assign(keyGetter(item), valueGetter(item));
    return out;
  }

  template <template <class...> class MapT = std::unordered_map, std::ranges::input_range Seq, class KeyGetter>
  static auto ToListMap(const Seq& seq, KeyGetter&& keyGetter) {
    using E = listext_detail::Elem<Seq>;
    using K = std::remove_cvref_t<std::invoke_result_t<KeyGetter&, const E&>>;
    MapT<K, std::vector<E>> out;
    // operator[] makes an empty list at the first use of a key, and pushing in sequence order
    // keeps that order within a group.
    for (const auto& item : seq) out[keyGetter(item)].push_back(E(item));
    return out;
  }
  template <template <class...> class MapT = std::unordered_map, std::ranges::input_range Seq, class KeyGetter,
            class ValueGetter>
  static auto ToListMap(const Seq& seq, KeyGetter&& keyGetter, ValueGetter&& valueGetter) {
    using E = listext_detail::Elem<Seq>;
    using K = std::remove_cvref_t<std::invoke_result_t<KeyGetter&, const E&>>;
    using V = std::remove_cvref_t<std::invoke_result_t<ValueGetter&, const E&>>;
    MapT<K, std::vector<V>> out;
    for (const auto& item : seq) out[keyGetter(item)].push_back(valueGetter(item));
    return out;
  }

  template <template <class...> class MapT = std::unordered_map, std::ranges::input_range Seq, class KeyGetter>
  static auto ToMapCount(const Seq& seq, KeyGetter&& keyGetter) {
    using E = listext_detail::Elem<Seq>;
    using K = std::remove_cvref_t<std::invoke_result_t<KeyGetter&, const E&>>;
    MapT<K, int> out;
    // A new key starts at 0 because operator[] value-initialises the count: the keys a, b, a give
    // a = 2 and b = 1.
    for (const auto& item : seq) ++out[keyGetter(item)];
    return out;
  }

 private:
  // The shared loop of the extremes. The getter runs once per item, and `best` and `result` change
  // together, so the result stays the default until some value beats the start.
  template <class Seq, class Getter, class Value, class Beats>
  static listext_detail::Elem<Seq> Extreme(const Seq& seq, Getter& getter, Value best, Beats beats) {
    listext_detail::Elem<Seq> result{};
    for (const auto& item : seq) {
      auto value = getter(item);
      if (beats(value, best)) {
        best = value;
        result = listext_detail::Elem<Seq>(item);
      }
    }
    return result;
  }

  // Finds the first equal element, so in {A, B, A, C} Next from A gives B whichever A is meant.
  // For types without an equality, `value` must refer to the element inside the list, because a
  // copy has another address.
  template <class T>
  static int PositionOf(const std::vector<T>& list, const T& value) {
    for (size_t i = 0; i < list.size(); ++i)
      if (listext_detail::Equals(list[i], value)) return static_cast<int>(i);
    return -1;
  }

  template <class Seq, class Excepts>
  static listext_detail::Elem<Seq> RandomExcept(const Seq& seq, const Excepts& excepts) {
    using E = listext_detail::Elem<Seq>;
    // Drawing needs access by position. A sequence that has it is used in place; others, such as
    // maps and sets, are first copied into a vector.
    if constexpr (std::ranges::random_access_range<const Seq&> &&
                  std::same_as<std::ranges::range_value_t<Seq>, E>) {
      return RandomExceptIndexed<E>(seq, excepts);
    } else {
      return RandomExceptIndexed<E>(listext_detail::ToVector(seq), excepts);
    }
  }

  template <class E, class Items, class Excepts>
  static E RandomExceptIndexed(const Items& items, const Excepts& excepts) {
    const size_t n = std::ranges::size(items);
    if (n == 0) return E{};
    const size_t exceptCount = std::size(excepts);
    if (n == 1) {
      bool take = exceptCount == 0;
      // Compiled for pointer-like elements only, because other types need not compare with
      // nullptr.
      if constexpr (listext_detail::kIsReference<E>) {
        if (!take) take = *std::begin(excepts) == nullptr;
      }
      return take ? E(items[0]) : E{};
    }
    if (exceptCount >= n) return E{};
    if (exceptCount > 0) {
      // Duplicates can exclude every element with fewer exclusions than elements; drawing would never end.
      const bool anyAllowed = std::ranges::any_of(
          items, [&](const auto& item) { return !listext_detail::Contains(excepts, item); });
      if (!anyAllowed) return E{};
    }
    // Draws again until an allowed element comes up; the check above guarantees that one exists.
    // Rejected draws also advance the random source, so the number of draws varies when there are
    // exclusions.
    for (;;) {
      const auto& item = items[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(n)))];
      if (!listext_detail::Contains(excepts, item)) return E(item);
    }
  }

  template <class Seq, class Excepts>
  static std::vector<listext_detail::Elem<Seq>> RandomAmount(const Seq& seq, int amount, const Excepts& excepts) {
    using E = listext_detail::Elem<Seq>;
    std::vector<E> remaining;
    for (const auto& item : seq) {
      E e(item);
      if (!listext_detail::Contains(excepts, e)) remaining.push_back(std::move(e));
    }
    // Nothing has to be chosen here, so no draw is made. The signed comparison keeps a negative
    // amount negative; it then skips the loop below and gives an empty list.
    if (amount >= static_cast<int64_t>(remaining.size())) return remaining;
    std::vector<E> out;
    for (int i = 0; i < amount; ++i) {
      // The pool stays non-empty because `amount` is below its starting size and one element
      // leaves per round.
      const size_t index = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(remaining.size())));
      out.push_back(remaining[index]);
      // Removing the pick keeps it from being drawn twice, though equal values at other positions
      // can still follow: {2, 2, 5} can yield 2 and 2. out.back() lives in the other vector, so
      // the erase does not disturb it.
      listext_detail::RemoveFirstEqual(remaining, out.back(), index);
    }
    return out;
  }
};
