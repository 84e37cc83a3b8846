#pragma once
// A field option for a map of records kept in the order its entries were added: saved as the list of
// its records and read back under each record's own key (`Key`, a member pointer such as
// &Shop::shopId), so the order survives a restart. A later record with the same key replaces an
// earlier one.
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "definitions/OrderedMap.h"

namespace zelko {

template <auto Key>
struct KeyedList {
  template <class K, class V>
  nlohmann::json Write(const OrderedMap<K, std::shared_ptr<V>>& map) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, record] : map)
      if (record) list.push_back(json_io::Write(record));
    return list;
  }

  template <class K, class V>
  bool Read(const nlohmann::json& j, OrderedMap<K, std::shared_ptr<V>>& out, const json_io::Reader& at) const {
    std::vector<std::shared_ptr<V>> list;
    if (!json_io::Read(j, list, at)) return false;
    OrderedMap<K, std::shared_ptr<V>> map;
    for (auto& record : list) {
      const K key = (*record).*Key;
      map[key] = std::move(record);
    }
    out = std::move(map);
    return true;
  }
};

}  // namespace zelko
