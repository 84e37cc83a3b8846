#pragma once
// A list-based container of definition records sorted into groups: saved lists `datas` and `groups`,
// and the records of each group in `groupMap`, rebuilt by Init.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "core/util/Record.h"
#include "definitions/OrderedMap.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace zelko {

template <class Data, class Group>
class BaseGroupData {
 public:
  using DataPtr = std::shared_ptr<Data>;
  using GroupPtr = std::shared_ptr<Group>;

  std::vector<DataPtr> datas;
  std::vector<GroupPtr> groups;
  // Not saved.
  OrderedMap<int32_t, std::vector<DataPtr>> groupMap;

  virtual ~BaseGroupData() = default;
  virtual int32_t GetGroupId(const Data& data) const = 0;

  std::vector<GroupPtr> Groups() const { return groups; }
  std::vector<DataPtr> Datas() const { return datas; }

  // Each group's list gets, in order, the records of its id not already placed; records of a group not
  // in `groups` are in no list.
  void Init() {
    groupMap.Clear();
    std::vector<DataPtr> rest = datas;
    for (const auto& group : groups) {
      if (!group) continue;
      auto& list = groupMap.GetOrCreate(group->id);
      std::vector<DataPtr> left;
      for (const auto& data : rest) {
        if (data && GetGroupId(*data) == group->id)
          list.push_back(data);
        else
          left.push_back(data);
      }
      rest = std::move(left);
    }
  }

  // The saved lists; the group lists are rebuilt after a read.
  template <class V>
  void Fields(V& v) {
    v("datas", datas);
    v("groups", groups);
  }
  void OnAfterDeserialize() { Init(); }

  void Add(const DataPtr& data) {
    if (!data) return platform::Log::Error(platform::SimpleTypeName<Data>() + " list: can not add a null record");
    datas.push_back(data);
    groupMap.GetOrCreate(GetGroupId(*data)).push_back(data);
  }
  void Remove(const DataPtr& data) {
    if (!data) return;
    EraseFirst(datas, data);
    if (auto* list = groupMap.Find(GetGroupId(*data))) EraseFirst(*list, data);
  }
  DataPtr Find(int32_t id) const {
    for (const auto& data : datas)
      if (data && data->id == id) return data;
    return nullptr;
  }
  // A copy of the group's list; an id without a list gets an empty one.
  std::vector<DataPtr> FindByGroup(int32_t groupId) { return groupMap.GetOrCreate(groupId); }
  GroupPtr FindGroup(int32_t groupId) const {
    for (const auto& group : groups)
      if (group && group->id == groupId) return group;
    return nullptr;
  }
  void AddGroup(const GroupPtr& group) {
    if (!group) return platform::Log::Error(platform::SimpleTypeName<Group>() + " list: can not add a null group");
    groups.push_back(group);
  }
  void RemoveGroup(int32_t groupId) {
    GroupPtr group = FindGroup(groupId);
    std::erase_if(datas, [&](const DataPtr& d) { return d && GetGroupId(*d) == groupId; });
    if (group) EraseFirst(groups, group);
    groupMap.Erase(groupId);
  }

  // Puts `b` where `a` was and `a` where `b` was (taken after both are removed), then Init. Two
  // different records of `datas` only: anything else is logged and changes nothing.
  void DoSwap(const DataPtr& a, const DataPtr& b) {
    const auto ia = std::find(datas.begin(), datas.end(), a);
    const auto ib = std::find(datas.begin(), datas.end(), b);
    if (!a || !b || a == b || ia == datas.end() || ib == datas.end()) {
      platform::Log::Error(platform::SimpleTypeName<Data>() + " list: can only swap two different records of the list");
      return;
    }
    const size_t i = static_cast<size_t>(std::distance(datas.begin(), ia));
    const size_t j = static_cast<size_t>(std::distance(datas.begin(), ib));
    EraseFirst(datas, a);
    EraseFirst(datas, b);
    // A position past the end (a last with b right before it) appends.
    datas.insert(datas.begin() + static_cast<std::ptrdiff_t>(std::min(i, datas.size())), b);
    datas.insert(datas.begin() + static_cast<std::ptrdiff_t>(std::min(j, datas.size())), a);
    Init();
  }

 private:
  template <class P>
  static void EraseFirst(std::vector<P>& list, const P& value) {
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
  }
};

// The .cpp that converts one includes core/util/RecordJson.h.
template <class Data, class Group>
void to_json(nlohmann::json& j, const BaseGroupData<Data, Group>& v) {
  json_io::WriteFields(j, v);
}
template <class Data, class Group>
void from_json(const nlohmann::json& j, BaseGroupData<Data, Group>& v) {
  json_io::ReadFields(j, v);
}

}  // namespace zelko
