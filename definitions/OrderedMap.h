/*
 * Entries live in a linked list that fixes the walking order, while a hash index maps each key to
 * its list node so lookups need no walk. Every change has to touch both. List nodes don't move
 * when others are added or erased, which keeps the stored iterators usable.
 */
#pragma once
// A map that walks its entries in the order their keys were first added, as the design-data maps
// are read ("in map order"). References to values stay valid until their entry is erased.
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace zelko {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  OrderedMap() = default;
  // The copied index would point into the other map's list, so it is rebuilt over the new nodes.
  OrderedMap(const OrderedMap& other) : entries_(other.entries_) { Reindex(); }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      entries_ = other.entries_;
      Reindex();
    }
    return *this;
  }
  OrderedMap(OrderedMap&& other) noexcept : entries_(std::move(other.entries_)) { Reindex(); other.index_.clear(); }
  OrderedMap& operator=(OrderedMap&& other) noexcept {
    // Without this check a self-move would end with the map cleared below.
    if (this != &other) {
      entries_ = std::move(other.entries_);
      Reindex();
      other.entries_.clear();
      other.index_.clear();
    }
    return *this;
  }

  // The value of `key`, made from V{} and appended when missing.
  V& GetOrCreate(const K& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return it->second->second;
    // New keys go to the end: after adding 3, 1, 2, erasing 3 and adding it again, the walk gives
    // 1, 2, 3.
    entries_.emplace_back(key, V{});
    auto last = std::prev(entries_.end());
    index_.emplace(key, last);
    return last->second;
  }
  V& operator[](const K& key) { return GetOrCreate(key); }

  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  bool Contains(const K& key) const { return index_.contains(key); }

  bool Erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // The list node goes first, while `it` still holds its position. `key` is not read after the
    // lookup, so it may refer to the erased entry's own key.
    entries_.erase(it->second);
    index_.erase(it);
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  void Reindex() {
    index_.clear();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(it->first, it);
  }

  std::list<Entry> entries_;
  // Holds one iterator into entries_ per entry. Changing a key through a map iterator would leave
  // this index under the old key.
  std::unordered_map<K, iterator, Hash> index_;
};

}  // namespace zelko
