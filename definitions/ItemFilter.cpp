/*
 * Keeps the stat and enum filters of an item kind and compares a stat with one stat filter. Each
 * sort of filter lives in a list, which holds the order and is what gets saved, and in a map for
 * access by key. Add and Remove change both together, while loading fills only the lists, after
 * which RebuildMaps derives the maps.
 */
#include "definitions/ItemFilter.h"

#include <algorithm>
#include <stdexcept>

#include "core/util/RecordJson.h"
#include "platform/Log.h"

namespace zelko {

namespace {
// For shared pointers this compares identity, so the object the map holds is removed and not
// another filter with the same key.
template <class P>
void EraseFirst(std::vector<P>& list, const P& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// The stat stands on the left: a stat of 5 against a value of 3 satisfies Greater and NotEqual but
// not LessOrEqual. Equal and NotEqual compare the values without a cast, so they also take values
// that are not integers.
bool StatFilter::Satify(const StatDetail& stat) const {
  switch (type) {
    case CompareFunc::None: return true;
    case CompareFunc::LessThan: return static_cast<int32_t>(stat.value) < static_cast<int32_t>(value);
    case CompareFunc::LessOrEqual: return static_cast<int32_t>(stat.value) <= static_cast<int32_t>(value);
    case CompareFunc::Equal: return stat.value == value;
    case CompareFunc::GreaterOrEqual: return static_cast<int32_t>(stat.value) >= static_cast<int32_t>(value);
    case CompareFunc::Greater: return static_cast<int32_t>(stat.value) > static_cast<int32_t>(value);
    case CompareFunc::NotEqual: return stat.value != value;
  }
  // Reached only when `type` holds a number outside the enumerators; such a filter matches
  // nothing.
  return false;
}

void ItemFilter::AddStatFilter(std::shared_ptr<StatFilter> filter) {
  if (!filter) return platform::Log::Error("ItemFilter: can not add a null stat filter");
  statFilters.push_back(filter);
  // The key is the name at this moment. Renaming the filter afterwards leaves it under the old
  // name until RebuildMaps runs.
  statFilterMap[filter->name] = filter;
}

void ItemFilter::RemoveStatFilter(const std::string& name) {
  auto it = statFilterMap.find(name);
  if (it == statFilterMap.end()) return;
  // The list goes first because it->second is needed here and erasing the map entry invalidates
  // `it`.
  EraseFirst(statFilters, it->second);
  statFilterMap.erase(it);
}

bool ItemFilter::TryGetStatFilter(const std::string& name, std::shared_ptr<StatFilter>& filter) const {
  auto it = statFilterMap.find(name);
  // The output is overwritten on a miss too, so a caller's earlier pointer does not survive a
  // failed lookup.
  filter = it == statFilterMap.end() ? nullptr : it->second;
  return filter != nullptr;
}

std::shared_ptr<StatFilter> ItemFilter::GetStatFilter(const std::string& name) const {
  auto it = statFilterMap.find(name);
  if (it == statFilterMap.end())
    throw std::out_of_range("The given key '" + name + "' was not present in the dictionary.");
  return it->second;
}

void ItemFilter::AddEnumFilter(std::shared_ptr<EnumFilter> filter) {
  if (!filter) return platform::Log::Error("ItemFilter: can not add a null enum filter");
  enumFilters.push_back(filter);
  enumFilterMap[filter->id] = filter;
}

void ItemFilter::RemoveEnumFilter(int32_t id) {
  auto it = enumFilterMap.find(id);
  if (it == enumFilterMap.end()) return;
  EraseFirst(enumFilters, it->second);
  enumFilterMap.erase(it);
}

bool ItemFilter::TryGetEnumFilter(int32_t id, std::shared_ptr<EnumFilter>& filter) const {
  auto it = enumFilterMap.find(id);
  filter = it == enumFilterMap.end() ? nullptr : it->second;
  return filter != nullptr;
}

std::shared_ptr<EnumFilter> ItemFilter::GetEnumFilter(int32_t id) const {
  auto it = enumFilterMap.find(id);
  if (it == enumFilterMap.end())
    throw std::out_of_range("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
  return it->second;
}

void ItemFilter::RebuildMaps() {
  // Clearing first drops keys whose filters have left the list or changed name. Lists must hold no
  // nulls, since each entry is dereferenced.
  statFilterMap.clear();
  for (const auto& f : statFilters) statFilterMap[f->name] = f;
  enumFilterMap.clear();
  for (const auto& f : enumFilters) enumFilterMap[f->id] = f;
}

ZELKO_JSON_DEFINE(StatFilter)
ZELKO_JSON_DEFINE(EnumFilter)
ZELKO_JSON_DEFINE(ItemFilter)

}  // namespace zelko
