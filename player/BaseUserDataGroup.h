#pragma once
// Player state made of one record per definition (`datas`, keyed by definition id) and one group
// record per group definition (`groups`), with the records of each group in `groupDataMap`. At load
// it drops what lost its definition and adds records for definitions that are new.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "definitions/OrderedMap.h"
#include "platform/Log.h"
#include "platform/TypeName.h"
#include "platform/ui/FlowErrors.h"
#include "player/BaseUserData.h"
#include "player/DataObject.h"

namespace zelko {

template <class Data, class DataDetail, class Group, class GroupDetail>
class BaseUserDataGroup : public BaseUserData {
 public:
  using DataPtr = std::shared_ptr<Data>;
  using DataDetailPtr = std::shared_ptr<DataDetail>;
  using GroupPtr = std::shared_ptr<Group>;
  using GroupDetailPtr = std::shared_ptr<GroupDetail>;
  using DataList = std::vector<DataPtr>;
  using Predicate = std::function<bool(const DataPtr&)>;

  static constexpr const char* kGroupDetailIsNull = "GroupDetail is null";
  static constexpr const char* kGroupIdDoesNotExist = "Group id does not exists";

  // Saved: records by their definition's id, group records by group id, in the order added.
  OrderedMap<int32_t, DataPtr> datas;
  OrderedMap<int32_t, GroupPtr> groups;
  // Not saved: the records of each group, in the order placed; rebuilt by OnLoad.
  OrderedMap<int32_t, DataList> groupDataMap;

  bool Contains(int32_t detailId) const { return datas.Contains(detailId); }
  DataPtr Find(int32_t detailId) const {
    const DataPtr* found = datas.Find(detailId);
    return found ? *found : nullptr;
  }

  // The group's own list (adding to it or removing from it changes membership, not `datas`), made
  // empty when missing. Throws platform::NullReferenceException "Group id does not exists" when no
  // group record has that id.
  DataList& FindByGroup(int32_t groupId) {
    if (!groups.Contains(groupId)) throw platform::NullReferenceException(kGroupIdDoesNotExist);
    return groupDataMap.GetOrCreate(groupId);
  }
  // A new list of the group's records that satisfy `predicate` (all of them without one); the same
  // failure as above.
  DataList FindByGroup(int32_t groupId, const Predicate& predicate) {
    const DataList& list = FindByGroup(groupId);
    if (!predicate) return list;
    DataList out;
    for (const auto& data : list)
      if (predicate(data)) out.push_back(data);
    return out;
  }

  std::vector<GroupPtr> FindAllGroups() const {
    std::vector<GroupPtr> out;
    for (const auto& [groupId, group] : groups) out.push_back(group);
    return out;
  }
  GroupPtr FindGroup(int32_t groupId) const {
    const GroupPtr* found = groups.Find(groupId);
    return found ? *found : nullptr;
  }

  // Removes the group's records, its group record and its list; nothing when there is no group record.
  void RemoveGroup(int32_t groupId) {
    if (!groups.Contains(groupId)) return;
    RemoveByGroup(groupId);
    groups.Erase(groupId);
    groupDataMap.Erase(groupId);
  }
  // Removes the records of the group's list from `datas` and empties the list (made empty when missing).
  void RemoveByGroup(int32_t groupId) {
    DataList& list = groupDataMap.GetOrCreate(groupId);
    for (const auto& data : list)
      if (data) datas.Erase(data->DetailId());
    list.clear();
  }

  // Saved as lists of [key, record] pairs, in order.
  struct KeyedPairs {
    template <class Ptr>
    nlohmann::json Write(const OrderedMap<int32_t, Ptr>& map) const {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& [key, value] : map) list.push_back(nlohmann::json::array({key, json_io::Write(value)}));
      return list;
    }
    // Records are never null.
    template <class Ptr>
    bool Read(const nlohmann::json& j, OrderedMap<int32_t, Ptr>& out, const json_io::Reader& at) const {
      if (!j.is_array()) return at.Bad(json_io::Mismatch{json_io::Expected::List, j});
      OrderedMap<int32_t, Ptr> read;
      for (size_t i = 0; i < j.size(); ++i) {
        const json_io::Reader here = at.At(i);
        const auto& pair = j[i];
        if (!pair.is_array() || pair.size() != 2)
          return here.Bad(json_io::Mismatch{json_io::Expected::List, pair, true, 0, "[key, record] pair"});
        int32_t key = 0;
        Ptr value;
        if (!json_io::Read(pair[0], key, here.At(size_t{0})) || !json_io::Read(pair[1], value, here.At(size_t{1})))
          return false;
        read[key] = std::move(value);
      }
      out = std::move(read);
      return true;
    }
  };

  template <class V>
  void Fields(V& v) {
    BaseUserData::Fields(v);
    v("datas", datas, KeyedPairs{});
    v("groups", groups, KeyedPairs{});
  }
  void ToJson(nlohmann::json& out) const override { WriteSaved(out, *this); }
  // Nothing is replaced by a read that fails.
  void FromJson(const nlohmann::json& in) override { ReadSaved(in, *this); }

 protected:
  // Hooks of the reconciliation at load.
  virtual bool AutoCreateNewGroup(const GroupDetailPtr& groupDetail) { return true; }
  virtual bool CanCreateData(const DataDetailPtr& detail, const GroupPtr& group) { return true; }
  virtual DataPtr CreateNew(const DataDetailPtr& detail) = 0;
  virtual DataDetailPtr FindDetail(int32_t detailId) = 0;
  // The definitions of one group, in definition order.
  virtual std::vector<DataDetailPtr> FindDetailsByGroup(int32_t groupId) = 0;
  virtual bool ShouldUpdateGroup(const GroupPtr& group) { return true; }
  virtual GroupPtr CreateNewGroup(const GroupDetailPtr& groupDetail) = 0;
  virtual GroupDetailPtr FindGroupDetail(int32_t groupId) = 0;
  // The group definition of a definition; `detail` is never null here.
  virtual GroupDetailPtr FindGroupDetail(const DataDetailPtr& detail) = 0;
  virtual std::vector<GroupDetailPtr> GroupDetails() = 0;

  // Drops records without a definition or group definition and group records without a group
  // definition, rebuilds the group lists, then adds group records and records for what is new.
  // Marks nothing dirty and notifies nothing.
  void OnLoad() override {
    DataList stale;
    for (const auto& [detailId, data] : datas)
      if (!data || !FindDetail(data->DetailId()) || !GroupDetailOf(data)) stale.push_back(data);
    for (const auto& data : stale) EraseRecordEntry(data);

    std::vector<int32_t> staleGroups;
    for (const auto& [groupId, group] : groups)
      if (!FindGroupDetail(groupId)) staleGroups.push_back(groupId);
    for (int32_t groupId : staleGroups) groups.Erase(groupId);

    groupDataMap.Clear();
    for (const auto& [detailId, data] : datas)
      if (auto groupDetail = GroupDetailOf(data)) groupDataMap.GetOrCreate(groupDetail->id).push_back(data);

    for (const auto& groupDetail : GroupDetails()) {
      if (!groupDetail || !AutoCreateNewGroup(groupDetail)) continue;
      GroupPtr group = GetOrCreateGroup(groupDetail);
      if (!group || !ShouldUpdateGroup(group)) continue;
      for (const auto& detail : FindDetailsByGroup(groupDetail->id)) {
        if (!detail || Contains(detail->id)) continue;
        if (CanCreateData(detail, group)) Add(CreateNew(detail));
      }
    }
  }

  // The group record of the group definition, made by CreateNewGroup and stored when missing.
  GroupPtr GetOrCreateGroup(const GroupDetailPtr& groupDetail) {
    if (!groupDetail) {
      platform::Log::Error(platform::SimpleTypeName<Data>() + " groups: can not make a group for no group definition");
      return nullptr;
    }
    if (const GroupPtr* found = groups.Find(groupDetail->id)) return *found;
    GroupPtr group = CreateNewGroup(groupDetail);
    if (!group) {
      platform::Log::Error(platform::SimpleTypeName<Data>() + " groups: no group record made for group " +
                           std::to_string(groupDetail->id));
      return nullptr;
    }
    groups[groupDetail->id] = group;
    return group;
  }

  // Stores the record under its definition id (replacing any there) and appends it to its group's
  // list. Throws platform::NullReferenceException "GroupDetail is null" when the record's group
  // definition or group record is missing; then nothing has changed.
  void Add(const DataPtr& data) {
    if (!data) {
      platform::Log::Error(platform::SimpleTypeName<Data>() + " groups: can not add a null record");
      return;
    }
    DataList& list = FindByGroup(GroupDetailOf(data));
    datas[data->DetailId()] = data;
    list.push_back(data);
  }
  // Removes the entry under the record's definition id and the record from its group's list; the same
  // failure as Add, again before anything has changed.
  void Remove(const DataPtr& data) {
    if (!data) {
      platform::Log::Error(platform::SimpleTypeName<Data>() + " groups: can not remove a null record");
      return;
    }
    DataList& list = FindByGroup(GroupDetailOf(data));
    datas.Erase(data->DetailId());
    if (auto it = std::find(list.begin(), list.end(), data); it != list.end()) list.erase(it);
  }

  // The group's own list; throws "GroupDetail is null" when the group definition is missing or has no
  // group record.
  DataList& FindByGroup(const GroupDetailPtr& groupDetail) {
    if (!groupDetail || !groups.Contains(groupDetail->id)) throw platform::NullReferenceException(kGroupDetailIsNull);
    return groupDataMap.GetOrCreate(groupDetail->id);
  }

 private:
  GroupDetailPtr GroupDetailOf(const DataPtr& data) {
    DataDetailPtr detail = data ? data->Detail() : nullptr;
    return detail ? FindGroupDetail(detail) : nullptr;
  }
  // The entry under the record's key, found by identity so a null record goes too.
  void EraseRecordEntry(const DataPtr& data) {
    std::vector<int32_t> keys;
    for (const auto& [detailId, held] : datas)
      if (held == data) keys.push_back(detailId);
    for (int32_t key : keys) datas.Erase(key);
  }
};

}  // namespace zelko
