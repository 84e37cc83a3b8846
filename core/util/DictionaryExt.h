#pragma once
// Get-or-create and whole-map conversions over std::map and std::unordered_map.
#include <cstddef>
#include <functional>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/util/ListExt.h"

namespace dictext_detail {

// The same kind of map with other key and value types.
template <class Map, class K, class V>
struct Rebind {
  using type = std::unordered_map<K, V>;
};
template <class K0, class V0, class C, class A, class K, class V>
struct Rebind<std::map<K0, V0, C, A>, K, V> {
  using type = std::map<K, V>;
};

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... Args>
struct IsStdFunction<std::function<R(Args...)>> : std::true_type {};

// True when the creator is a null function pointer or an empty std::function.
template <class C>
bool IsNullCreator(const C& creator) {
  if constexpr (std::is_same_v<C, std::nullptr_t>) {
    return true;
  } else if constexpr (std::is_pointer_v<C> || IsStdFunction<C>::value) {
    return !creator;
  } else {
    return false;
  }
}

}  // namespace dictext_detail

struct DictionaryExt {
  // Stores creator(k) (or creator()) when `k` is absent, a value-initialised value (0 for numbers) when
  // the creator is null. Returns the stored value, by reference, so a held list can be filled in place.
  // A null pointer key stores nothing and returns a default value that belongs to no map.
  template <class Map, class Creator = std::nullptr_t>
  static typename Map::mapped_type& GetOrCreate(Map& map, const typename Map::key_type& k,
                                                Creator&& creator = nullptr) {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    using C = std::remove_cvref_t<Creator>;
    if constexpr (listext_detail::kIsReference<K>) {
      if (k == nullptr) {
        static thread_local V none{};
        none = V{};
        return none;
      }
    }
    auto it = map.find(k);
    if (it != map.end()) return it->second;
    if (dictext_detail::IsNullCreator<C>(creator)) return map.emplace(k, V{}).first->second;
    if constexpr (std::is_same_v<C, std::nullptr_t>) {
      return map.emplace(k, V{}).first->second;
    } else if constexpr (std::is_invocable_v<C&, const K&>) {
      return map.emplace(k, creator(k)).first->second;
    } else {
      return map.emplace(k, creator()).first->second;
    }
  }

  template <class Map, class Selector>
  static Map Filter(const Map& map, Selector&& selector) {
    Map out;
    for (const auto& [key, value] : map)
      if (selector(key)) out.emplace(key, value);
    return out;
  }

  template <class Map, class Converter>
  static auto ConvertValue(const Map& map, Converter&& converter) {
    using K = typename Map::key_type;
    using V = std::remove_cvref_t<std::invoke_result_t<Converter&, const typename Map::mapped_type&>>;
    typename dictext_detail::Rebind<Map, K, V>::type out;
    for (const auto& [key, value] : map) out.emplace(key, converter(value));
    return out;
  }

  // When two keys convert to one, the pair walked later wins.
  template <class Map, class KeyConverter, class ValueConverter>
  static auto Convert(const Map& map, KeyConverter&& keyConverter, ValueConverter&& valueConverter) {
    using K = std::remove_cvref_t<std::invoke_result_t<KeyConverter&, const typename Map::key_type&>>;
    using V = std::remove_cvref_t<std::invoke_result_t<ValueConverter&, const typename Map::mapped_type&>>;
    typename dictext_detail::Rebind<Map, K, V>::type out;
    for (const auto& [key, value] : map) out.insert_or_assign(keyConverter(key), valueConverter(value));
    return out;
  }
};
