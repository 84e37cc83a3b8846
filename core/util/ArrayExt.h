#pragma once
// Helpers over fixed-length arrays (std::vector, std::array, spans). "The default" is T{}.
#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>
#include <vector>

#include "core/util/ListExt.h"
#include "platform/Random.h"

struct ArrayExt {
  template <std::ranges::input_range Arr, class T>
  static bool Contains(const Arr& array, const T& t) {
    return listext_detail::Contains(array, t);
  }

  template <std::ranges::forward_range Arr, class T>
  static void Fill(Arr&& array, const T& t) {
    for (auto& item : array) item = t;
  }

  template <std::ranges::input_range Arr, class Pred>
  static listext_detail::Elem<Arr> Find(const Arr& array, Pred&& predict) {
    for (const auto& item : array)
      if (predict(item)) return item;
    return {};
  }

  template <std::ranges::input_range Arr, class Pred>
  static std::vector<listext_detail::Elem<Arr>> FindAll(const Arr& array, Pred&& predict) {
    std::vector<listext_detail::Elem<Arr>> out;
    for (const auto& item : array)
      if (predict(item)) out.push_back(item);
    return out;
  }

  template <std::ranges::input_range Arr, class T>
  static int IndexOf(const Arr& array, const T& t) {
    int i = 0;
    for (const auto& item : array) {
      if (listext_detail::Equals(item, t)) return i;
      ++i;
    }
    return -1;
  }

  // The earliest element with the least single-precision key; a NaN key never wins.
  template <std::ranges::input_range Arr, class Getter>
  static listext_detail::Elem<Arr> MinBy(const Arr& array, Getter&& valueGetter) {
    float best = std::numeric_limits<float>::max();
    listext_detail::Elem<Arr> result{};
    for (const auto& item : array) {
      const float key = static_cast<float>(valueGetter(item));
      if (key < best) {
        best = key;
        result = item;
      }
    }
    return result;
  }

  // One element other than `except`; a single element comes back even when it equals `except`.
  // When every element equals `except` the default comes back instead of drawing for ever.
  template <std::ranges::random_access_range Arr>
  static listext_detail::Elem<Arr> Random(const Arr& array, const listext_detail::Elem<Arr>& except) {
    using E = listext_detail::Elem<Arr>;
    const auto n = static_cast<size_t>(std::ranges::size(array));
    if (n == 0) return E{};
    auto begin = std::ranges::begin(array);
    if (n == 1) return begin[0];
    const bool anyAllowed =
        std::ranges::any_of(array, [&](const auto& item) { return !listext_detail::Equals(item, except); });
    if (!anyAllowed) return E{};
    for (;;) {
      const auto& item = begin[platform::Random::Range(0, static_cast<int>(n))];
      if (!listext_detail::Equals(item, except)) return item;
    }
  }
};
