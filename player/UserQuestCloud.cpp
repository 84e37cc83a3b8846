// UserQuest's mirror in the player's cloud document: the field "QuestGroups", taken over when the
// document was read, written whole when it was created, and kept in step by the writers attached to
// the quest events (each updates the document's in-memory copy, then queues a dotted path).
#include <algorithm>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "player/UserQuest.h"

namespace zelko {

namespace {

constexpr const char* kQuestGroups = "QuestGroups";

// The three helpers build on each other: group 12 and quest 340 give "QuestGroups.12.Quests.340".
// The ids are text because they are keys of the document's maps.
std::string GroupPath(int32_t groupId) { return std::string(kQuestGroups) + "." + std::to_string(groupId); }
std::string QuestsPath(int32_t groupId) { return GroupPath(groupId) + ".Quests"; }
std::string QuestPath(int32_t groupId, int32_t questId) { return QuestsPath(groupId) + "." + std::to_string(questId); }

RemoteQuest MakeRemoteQuest(const Quest& quest) {
  RemoteQuest record;
  record.Id = quest.DetailId();
  record.Claimed = quest.Claimed();
  record.Progress = quest.Progress().value;
  return record;
}

// Null covers a missing document, a document without groups and an unknown group, so the writers
// need one test. The pointer leads into the document's map and is not to be kept once that entry
// can be erased or the map replaced.
RemoteQuestGroup* FindRecord(FirestoreUserData* doc, int32_t groupId) {
  if (!doc || !doc->QuestGroups) return nullptr;
  auto it = doc->QuestGroups->find(std::to_string(groupId));
  return it == doc->QuestGroups->end() ? nullptr : &it->second;
}

}  // namespace

// Takes a full copy of the group as it stands, with its live quests keyed by definition id. A
// group without a quest list gives a record with no quests.
RemoteQuestGroup UserQuest::MakeRemoteGroup(const QuestGroup& group) {
  RemoteQuestGroup record;
  record.Id = group.id;
  record.Completed = group.completed;
  record.Point = group.point;
  record.LayerId = group.layerId;
  record.NextRefreshTime = group.refreshTime.LocalTime();
  record.PointClaimeds = group.pointClaimeds;
  record.RemovedQuests = group.removedQuests;
  record.Removed = group.removed;
  if (const DataList* list = groupDataMap.Find(group.id))
    for (const auto& quest : *list)
      if (quest) record.Quests[std::to_string(quest->DetailId())] = MakeRemoteQuest(*quest);
  return record;
}

// Replaces the group's whole record, in memory and in the queue. Activation and refresh both come
// here, since either changes the entire quest set and no single path would cover it.
void UserQuest::CreateRemoteQuestGroup(const QuestGroupPtr& group) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc || !group) return;
  // The first group of a document without the field creates the map.
  if (!doc->QuestGroups) doc->QuestGroups.emplace();
  RemoteQuestGroup record = MakeRemoteGroup(*group);
  // The new record holds copies of the lists, so the group no longer counts as sharing them until
  // the next OnGroupUpdated.
  std::erase(sharedLists_, group->id);
  (*doc->QuestGroups)[std::to_string(group->id)] = record;
  doc->AddRequest(GroupPath(record.Id), nlohmann::json(record));
}

void UserQuest::OnGroupActived(const QuestGroupPtr& questGroup) { CreateRemoteQuestGroup(questGroup); }

void UserQuest::OnGroupRefreshed(const QuestGroupPtr& questGroup) { CreateRemoteQuestGroup(questGroup); }

// Queues four separate paths and leaves the record's quests alone, since these have their own
// writers. A group without a record is skipped, not created.
void UserQuest::OnGroupUpdated(const QuestGroupPtr& group) {
  FirestoreUserData* doc = FindRemoteData();
  RemoteQuestGroup* record = group ? FindRecord(doc, group->id) : nullptr;
  if (!record) return;
  record->Completed = group->completed;
  record->Point = group->point;
  record->PointClaimeds = group->pointClaimeds;
  record->RemovedQuests = group->removedQuests;
  // Marks the group as sharing its lists with the record, which OnGroupRemoved asks later. The id
  // is entered once however often the group is updated.
  if (std::find(sharedLists_.begin(), sharedLists_.end(), group->id) == sharedLists_.end())
    sharedLists_.push_back(group->id);
  const std::string path = GroupPath(record->Id);
  doc->AddRequest(path + ".Completed", record->Completed);
  doc->AddRequest(path + ".Point", record->Point);
  doc->AddRequest(path + ".PointClaimeds", record->PointClaimeds);
  doc->AddRequest(path + ".RemovedQuests", record->RemovedQuests);
}

void UserQuest::OnGroupRemoved(const QuestGroupPtr& group) {
  FirestoreUserData* doc = FindRemoteData();
  RemoteQuestGroup* record = group ? FindRecord(doc, group->id) : nullptr;
  if (!record) return;
  // The record stays in the document with Removed set. OnRemoteDataSync reads the flag back from
  // it, whereas a group with no record there would be written anew.
  record->Removed = true;
  record->Quests.clear();
  record->PointClaimeds.clear();
  record->RemovedQuests.clear();
  // The record was handed the group's own lists by the last update: they are one and the same.
  if (std::find(sharedLists_.begin(), sharedLists_.end(), group->id) != sharedLists_.end()) {
    // UpdateGroupCompleted has already emptied pointClaimeds before it raises the event, so from
    // there it is removedQuests that changes here.
    group->pointClaimeds.clear();
    group->removedQuests.clear();
  }
  doc->AddRequest(GroupPath(record->Id), nlohmann::json(*record));
}

// Each new quest gets a path of its own, so the entries of the group's other quests are not
// written again.
void UserQuest::OnGroupActiveNewQuest(const QuestGroupPtr& group, const QuestList& quests) {
  FirestoreUserData* doc = FindRemoteData();
  RemoteQuestGroup* record = group ? FindRecord(doc, group->id) : nullptr;
  if (!record) return;
  for (const auto& quest : quests) {
    if (!quest) continue;
    RemoteQuest entry = MakeRemoteQuest(*quest);
    record->Quests[std::to_string(quest->DetailId())] = entry;
    doc->AddRequest(QuestPath(record->Id, quest->DetailId()), nlohmann::json(entry));
  }
}

void UserQuest::OnQuestRemoved(const QuestPtr& quest) {
  FirestoreUserData* doc = FindRemoteData();
  RemoteQuestGroup* record = quest ? FindRecord(doc, quest->GroupId()) : nullptr;
  if (!record) return;
  record->Quests.erase(std::to_string(quest->DetailId()));
  // The removal is sent as the remaining map under "Quests", which no longer holds the erased id.
  doc->AddRequest(QuestsPath(record->Id), nlohmann::json(record->Quests));
}

// Works in two passes: the quests are sorted by group, then each group is written either whole or
// quest by quest. Quests of groups 3, 5, 3 give two entries, group 3 with two quests and group 5
// with one.
void UserQuest::OnQuestUpdated(const QuestList& quests) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  std::vector<std::pair<int32_t, QuestList>> byGroup;
  for (const auto& quest : quests) {
    if (!quest) continue;
    const int32_t groupId = quest->GroupId();
    auto it = std::find_if(byGroup.begin(), byGroup.end(), [&](const auto& entry) { return entry.first == groupId; });
    if (it == byGroup.end()) it = byGroup.insert(byGroup.end(), {groupId, {}});
    it->second.push_back(quest);
  }
  for (const auto& [groupId, list] : byGroup) {
    // A quest whose group is not active, or has no record, is left out without a log.
    RemoteQuestGroup* record = FindGroup(groupId) ? FindRecord(doc, groupId) : nullptr;
    if (!record) continue;
    bool wholeGroup = false;
    std::vector<int32_t> singles;
    for (const auto& quest : list) {
      const std::string key = std::to_string(quest->DetailId());
      auto it = record->Quests.find(key);
      if (it == record->Quests.end()) {
        // A quest the record did not know yet makes the write cover the whole group, and the
        // single paths are then not needed.
        it = record->Quests.emplace(key, MakeRemoteQuest(*quest)).first;
        wholeGroup = true;
      }
      it->second.Claimed = quest->Claimed();
      it->second.Progress = quest->Progress().value;
      const auto detail = quest->Detail();
      // A claimed quest that is removed on claim gets no path of its own. DoClaimOn raises
      // onQuestRemoved after this event, and that writer sends the map without the quest.
      if (!(quest->Claimed() && detail && detail->removeOnClaimed)) singles.push_back(quest->DetailId());
    }
    if (wholeGroup) {
      doc->AddRequest(GroupPath(record->Id), nlohmann::json(*record));
      continue;
    }
    for (int32_t questId : singles)
      doc->AddRequest(QuestPath(record->Id, questId), nlohmann::json(record->Quests[std::to_string(questId)]));
  }
}

// The document wins over the local state. Its records are copied onto the groups, missing groups
// and quests are created, and local quests it does not list are removed. What only the player's
// side has is written back afterwards. The map is only read during the walk; its additions and
// erasures wait until the loop is over.
void UserQuest::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  // A document with no groups has nothing to take over, so it is filled from the local groups as a
  // new one would be.
  if (!doc->QuestGroups || doc->QuestGroups->empty()) return OnRemoteDataCreated(doc);

  std::vector<std::string> dropped;
  std::vector<QuestGroupId> followUps;
  for (auto& [key, record] : *doc->QuestGroups) {
    QuestGroupPtr group = FindGroup(record.Id);
    if (!group) {
      const GroupDetailPtr detail = FindGroupDetail(record.Id);
      if (!detail) {
        // The definition is gone, so the record is noted by its key and erased after the loop;
        // erasing it here would break the iteration.
        dropped.push_back(key);
        continue;
      }
      group = GetOrCreateGroup(detail);
      if (!group) continue;
    }
    group->removed = record.Removed;
    group->completed = record.Completed;
    group->point = record.Point;
    group->pointClaimeds = record.PointClaimeds;
    group->removedQuests = record.RemovedQuests;
    group->refreshTime.SetLocalTime(record.NextRefreshTime.ToLocalTime());

    const auto groupDetail = group->Detail();
    if (group->completed && groupDetail) {
      for (const QuestGroupId& next : groupDetail->activeOnCompleteds) {
        const int32_t nextId = next;
        // A next group that is already active needs no start, and one with a record of its own is
        // taken over by this same loop. Only the rest are activated afterwards, each once even if
        // two completed groups name it.
        if (FindGroup(nextId) || FindRecord(doc, nextId)) continue;
        if (std::find(followUps.begin(), followUps.end(), next) == followUps.end()) followUps.push_back(next);
      }
    }

    if (!group->removed) {
      for (const auto& [questKey, remote] : record.Quests) {
        QuestPtr quest = Find(remote.Id);
        if (!quest) {
          const DataDetailPtr detail = FindDetail(remote.Id);
          if (!detail) continue;
          if (detail->groupId != group->id) {
            platform::Log::Warning("UserQuest: the cloud document lists quest " + std::to_string(remote.Id) +
                                   " under group " + std::to_string(group->id) + ", which is not its group; skipped");
            continue;
          }
          quest = std::static_pointer_cast<Quest>(CreateNew(detail));
          AddQuest(quest);
        }
        // Overwrites whatever count CreateNew took from a stat. Both values are set alike, so no
        // step is left between them.
        quest->progress.value = remote.Progress;
        quest->progress.lastValue = remote.Progress;
        quest->claimed = remote.Claimed;
      }
    }

    // A copy, because RemoveQuest changes the group's list during the loop.
    const DataList live = groupDataMap.GetOrCreate(group->id);
    for (const auto& quest : live)
      if (quest && !record.Quests.contains(std::to_string(quest->DetailId()))) RemoveQuest(quest);
  }

  // Comes before the next loop, so that groups activated here already have their records where the
  // event writers are attached and are not written twice.
  ActiveNewGroups(followUps);

  for (const auto& [groupId, group] : groups)
    if (group && !doc->QuestGroups->contains(std::to_string(groupId))) CreateRemoteQuestGroup(group);

  if (!dropped.empty()) {
    for (const auto& key : dropped) doc->QuestGroups->erase(key);
    // Queued last and built from the map as it is now, so it also contains the records added just
    // above.
    doc->AddRequest(kQuestGroups, nlohmann::json(*doc->QuestGroups));
  }
}

void UserQuest::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  std::map<std::string, RemoteQuestGroup> records;
  for (const auto& [groupId, group] : groups)
    if (group) records[std::to_string(groupId)] = MakeRemoteGroup(*group);
  // The document now holds fresh copies of every group, so none shares its lists any more.
  sharedLists_.clear();
  doc->QuestGroups = records;
  doc->AddRequest(kQuestGroups, nlohmann::json(records));
}

}  // namespace zelko
