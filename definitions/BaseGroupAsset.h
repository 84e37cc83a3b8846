#pragma once
// Base of the assets whose records are sorted into groups: the saved lists `datas` and `groups`, and
// two maps built from them, by record id and by group id.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/OrderedMap.h"
#include "platform/Log.h"

namespace zelko {

template <class T, class Data, class Group>
class BaseGroupAsset : public DesignAsset<T> {
 public:
  using DataPtr = std::shared_ptr<Data>;
  using GroupPtr = std::shared_ptr<Group>;

  std::vector<DataPtr> datas;
  std::vector<GroupPtr> groups;
  // Not saved.
  std::unordered_map<int32_t, DataPtr> dataMap;
  OrderedMap<int32_t, std::vector<DataPtr>> groupMap;

  BaseGroupAsset() = default;

  std::vector<DataPtr> Datas() const { return datas; }
  std::vector<GroupPtr> Groups() const { return groups; }

  virtual void OnBeforeSerialize() {}
  virtual void OnAfterDeserialize() {
    dataMap.clear();
    // A later record with the same id wins in the map; both stay in `datas`.
    for (const auto& data : datas) dataMap[data->id] = data;
    UpdateGroupMap();
  }
  virtual void Init() { OnAfterDeserialize(); }
  virtual int32_t GetGroupId(const Data& data) const = 0;

  void UpdateGroupMap() {
    groupMap.Clear();
    std::vector<DataPtr> left = datas;
    for (const auto& group : groups) {
      auto& entry = GetOrCreate(group->id);
      for (const auto& data : left)
        if (GetGroupId(*data) == group->id) entry.push_back(data);
      // Each record lands in one entry only, even when two groups share an id.
      std::erase_if(left, [&](const DataPtr& d) { return std::find(entry.begin(), entry.end(), d) != entry.end(); });
    }
  }

  std::vector<DataPtr>& GetOrCreate(int32_t groupId) { return groupMap.GetOrCreate(groupId); }

  DataPtr Find(int32_t id) const {
    auto it = dataMap.find(id);
    return it == dataMap.end() ? nullptr : it->second;
  }
  std::vector<DataPtr> FindByGroup(int32_t groupId) { return GetOrCreate(groupId); }
  GroupPtr FindGroup(int32_t groupId) const {
    for (const auto& group : groups)
      if (group->id == groupId) return group;
    return nullptr;
  }

  void Add(const DataPtr& data) {
    if (!data) return platform::Log::Error(platform::SimpleTypeName<T>() + ": can not add a null record");
    datas.push_back(data);
    dataMap[data->id] = data;
    GetOrCreate(GetGroupId(*data)).push_back(data);
  }
  void Remove(const DataPtr& data) {
    if (!data) return;
    EraseFirst(datas, data);
    dataMap.erase(data->id);
    EraseFirst(GetOrCreate(GetGroupId(*data)), data);
  }
  void AddGroup(const GroupPtr& group) {
    if (!group) return platform::Log::Error(platform::SimpleTypeName<T>() + ": can not add a null group");
    groups.push_back(group);
  }
  void RemoveGroup(int32_t groupId) {
    GroupPtr group = FindGroup(groupId);
    const std::vector<DataPtr> records = FindByGroup(groupId);
    for (const auto& data : records) dataMap.erase(data->id);
    std::erase_if(datas, [&](const DataPtr& d) { return std::find(records.begin(), records.end(), d) != records.end(); });
    if (group) EraseFirst(groups, group);
    groupMap.Erase(groupId);
  }

  // The saved lists; a concrete asset lists its own fields after these.
  template <class V>
  void Fields(V& v) {
    v("datas", datas);
    v("groups", groups);
  }

  // The saved lists alone as JSON fields (the .cpp that calls these includes core/util/RecordJson.h).
  void WriteGroups(nlohmann::json& j) const { json_io::WriteFields(j, *this); }
  // Reads both lists (all or nothing, logging "<asset>: <field>: <what>") and rebuilds the maps.
  bool ReadGroups(const nlohmann::json& j) { return json_io::ReadAsset(j, *this, platform::SimpleTypeName<T>()).ok(); }

 private:
  template <class P>
  static void EraseFirst(std::vector<P>& list, const P& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
  }
};

}  // namespace zelko
