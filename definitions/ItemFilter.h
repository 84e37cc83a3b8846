#pragma once
// The item filter kept with each item kind: stat comparisons and enum matches, mapped by stat name and
// by enum property id.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Record.h"
#include "definitions/CompareFunc.h"
#include "definitions/Properties.h"
#include "definitions/Stat.h"
#include "definitions/StatValue.h"

namespace zelko {

class ItemDetail;

enum class MatchType : int32_t { Or = 0, Must = 1 };

class StatFilter {
 public:
  std::string name;
  CompareFunc type = CompareFunc::None;
  StatValue value = StatValue(0);

  StatFilter() = default;
  explicit StatFilter(std::string name_) : name(std::move(name_)) {}

  // The item's stat value (left) against `value`; the ordering comparisons need integers on both sides
  // and raise the invalid cast otherwise.
  bool Satify(const StatDetail& stat) const;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("value", value);
  }
};

ZELKO_JSON(StatFilter)

class EnumFilter {
 public:
  int32_t id = 0;
  int32_t definitionId = 0;
  std::string value;
  MatchType matchType = MatchType::Or;

  EnumFilter() = default;
  explicit EnumFilter(const EnumPropertyDefinition& definition) : id(definition.id), definitionId(definition.definitionId) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("definitionId", definitionId);
    v("value", value);
    v("matchType", matchType);
  }
};

ZELKO_JSON(EnumFilter)

class ItemFilter {
 public:
  std::vector<std::shared_ptr<StatFilter>> statFilters;
  std::vector<std::shared_ptr<EnumFilter>> enumFilters;
  std::string searchName;
  int32_t itemDefininitionId = -1;
  bool show = false;
  // Not saved.
  std::unordered_map<std::string, std::shared_ptr<StatFilter>> statFilterMap;
  std::unordered_map<int32_t, std::shared_ptr<EnumFilter>> enumFilterMap;
  std::vector<std::shared_ptr<ItemDetail>> filteredItems;

  ItemFilter() = default;
  explicit ItemFilter(int32_t itemDefinitionId) : itemDefininitionId(itemDefinitionId) {}

  std::vector<std::shared_ptr<StatFilter>> StatFilters() const { return statFilters; }
  std::vector<std::shared_ptr<EnumFilter>> EnumFilters() const { return enumFilters; }

  // A later filter of the same key takes the map entry.
  void AddStatFilter(std::shared_ptr<StatFilter> filter);
  void RemoveStatFilter(const std::string& name);
  bool TryGetStatFilter(const std::string& name, std::shared_ptr<StatFilter>& filter) const;
  // A name without filter raises std::out_of_range.
  std::shared_ptr<StatFilter> GetStatFilter(const std::string& name) const;

  void AddEnumFilter(std::shared_ptr<EnumFilter> filter);
  void RemoveEnumFilter(int32_t id);
  bool TryGetEnumFilter(int32_t id, std::shared_ptr<EnumFilter>& filter) const;
  std::shared_ptr<EnumFilter> GetEnumFilter(int32_t id) const;

  // Both maps from the lists in list order (a later duplicate key wins); run after loading.
  void RebuildMaps();
  void OnAfterDeserialize() { RebuildMaps(); }

  template <class V>
  void Fields(V& v) {
    v("statFilters", statFilters);
    v("enumFilters", enumFilters);
    v("searchName", searchName);
    v("itemDefininitionId", itemDefininitionId);
    v("show", show);
  }
};

ZELKO_JSON(ItemFilter)

}  // namespace zelko
