// The records side of UserQuest: creation at load, the fills of a group, lookups and the stat
// watchers. Progress and refresh are in UserQuestProgress.cpp, the cloud mirror in UserQuestCloud.cpp.
#include "player/UserQuest.h"


#include <algorithm>
#include <map>

#include "core/config/GlobalConfig.h"
#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "player/GrantJournal.h"
#include "player/UserData.h"

namespace zelko {

namespace {
// Claims of this store go through the grant journal, which finds it by name.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserQuest::kStoreName, []() -> BaseUserData* { return UserQuest::Ins(); }), true);
}  // namespace

UserQuest::UserQuest() = default;

// The flag goes false first. Tasks suspended on a wait hold their own copy of the pointer, and on
// resuming they read it and return before they touch this object.
UserQuest::~UserQuest() {
  *alive_ = false;
  // Records may outlive the store in other hands; their watchers must not call it back.
  for (const auto& [detailId, quest] : datas)
    if (quest) quest->statWatcher.Disconnect();
}

// Group 12 gives "Refresh12", while its plain scope is "12". Listeners can thus tell a change of
// the quest set from a change inside a quest.
std::string UserQuest::RefreshScope(int32_t groupId) { return kRefresh + std::to_string(groupId); }

void UserQuest::ToJson(nlohmann::json& out) const { WriteSaved(out, *this); }
void UserQuest::FromJson(const nlohmann::json& in) { ReadSaved(in, *this); }

// ---------------------------------------------------------------- group-base hooks

bool UserQuest::AutoCreateNewGroup(const GroupDetailPtr& group) {
  // Timed groups are refused here even when active on load, because UpdateLogin and
  // UpdateNewDayLogin create them together with their reset time.
  return group->activeOnLoad && group->refreshConfig.type != QuestRefeshType::OnTime;
}

// A quest listed in the group's removedQuests is not made again, which keeps a claimed and removed
// quest from coming back. Without a group only activeOnLoad decides.
bool UserQuest::CanCreateData(const DataDetailPtr& quest, const GroupPtr& group) {
  if (!quest->activeOnLoad) return false;
  return !group || std::find(group->removedQuests.begin(), group->removedQuests.end(), quest->id) ==
                       group->removedQuests.end();
}

// The watcher is attached before the record is in the store, so the quest can already carry its
// stat's count when AddQuest takes it.
UserQuest::DataPtr UserQuest::CreateNew(const DataDetailPtr& detail) {
  auto quest = std::make_shared<Quest>(*detail);
  WatchStat(quest);
  return quest;
}

UserQuest::DataDetailPtr UserQuest::FindDetail(int32_t detailId) { return QuestAsset::Ins()->Find(detailId); }

std::vector<UserQuest::DataDetailPtr> UserQuest::FindDetailsByGroup(int32_t groupId) {
  return QuestAsset::Ins()->FindByGroup(groupId);
}

bool UserQuest::ShouldUpdateGroup(const GroupPtr& group) { return !group->removed; }

UserQuest::GroupPtr UserQuest::CreateNewGroup(const GroupDetailPtr& groupDetail) {
  return std::make_shared<QuestGroup>(*groupDetail);
}

UserQuest::GroupDetailPtr UserQuest::FindGroupDetail(int32_t groupId) { return QuestAsset::Ins()->FindGroup(groupId); }

UserQuest::GroupDetailPtr UserQuest::FindGroupDetail(const DataDetailPtr& detail) {
  return QuestAsset::Ins()->FindGroup(detail->groupId);
}

std::vector<UserQuest::GroupDetailPtr> UserQuest::GroupDetails() { return QuestAsset::Ins()->Groups(); }

// ---------------------------------------------------------------- load

void UserQuest::OnLoad() {
  RemotableUserDataGroup::OnLoad();
  // Quests read from the file follow their stat as new ones do.
  for (const auto& [detailId, quest] : datas)
    if (quest && !quest->statWatcher.connected()) WatchStat(quest);

  // The cloud writers hang on the events only when remote data is stored. Without it the same
  // events are raised and nothing is queued for the document.
  if (GlobalConfig::Ins()->StoreRemoteData()) {
    onGroupActived.Add([this](const QuestGroupPtr& g) { OnGroupActived(g); });
    onGroupUpdated.Add([this](const QuestGroupPtr& g) { OnGroupUpdated(g); });
    onGroupRemoved.Add([this](const QuestGroupPtr& g) { OnGroupRemoved(g); });
    onGroupRefreshed.Add([this](const QuestGroupPtr& g) { OnGroupRefreshed(g); });
    onGroupActiveNewQuests.Add([this](const QuestGroupPtr& g, const QuestList& q) { OnGroupActiveNewQuest(g, q); });
    onQuestRemoved.Add([this](const QuestPtr& q) { OnQuestRemoved(q); });
    onQuestUpdated.Add([this](const QuestList& q) { OnQuestUpdated(q); });
  }

  // Claims whose reward a crash kept from being paid.
  journal.PayLeftovers(*this, kStoreName);
}

// ---------------------------------------------------------------- records

void UserQuest::WatchStat(const QuestPtr& quest) {
  // A stat id of -1 means the requirement names no stat, and such a quest advances by actions
  // alone.
  const auto detail = quest->Detail();
  if (!detail || detail->statRequire.statId == -1) return;
  UserData* profile = UserData::Ins();
  if (!profile) return;
  const int32_t statId = detail->statRequire.statId;
  // The quest owns the watcher, so a strong pointer in the callback would keep the quest alive
  // through itself. `this` is captured bare, which is why the removals and the destructor
  // disconnect.
  std::weak_ptr<Quest> weak = quest;
  quest->statWatcher = profile->provider.Connect(std::to_string(statId), [this, weak, statId](BaseUserData*) {
    if (auto live = weak.lock()) UpdateQuestByStat(live, statId);
  });
  // The connection reports later changes only, so the value the stat has already reached is taken
  // over here.
  UpdateQuestByStat(quest, statId);
}

void UserQuest::AddQuest(const QuestPtr& quest) {
  if (!quest) return;
  // A second record of one definition replaces the first, which stops following its stat.
  if (QuestPtr old = Find(quest->DetailId()); old && old != quest) RemoveQuest(old);
  Add(quest);
}

void UserQuest::RemoveQuest(const QuestPtr& quest) {
  if (!quest) return;
  // The record can live on after removal, as when DoClaimOn passes it to the quest events. Its
  // watcher must therefore end here and not with the record.
  quest->statWatcher.Disconnect();
  Remove(quest);
}

// The watchers are cut while the group's list can still be walked, because RemoveByGroup takes the
// records out of it.
void UserQuest::RemoveQuestsOfGroup(int32_t groupId) {
  if (const DataList* list = groupDataMap.Find(groupId))
    for (const auto& quest : *list)
      if (quest) quest->statWatcher.Disconnect();
  RemoveByGroup(groupId);
}

UserQuest::QuestList UserQuest::LoginDayQuests(int32_t groupId) {
  QuestList out;
  // A group that is not active gives an empty list and FindByGroup is not asked.
  if (!groups.Contains(groupId)) return out;
  for (const auto& quest : FindByGroup(groupId))
    if (quest && quest->ActionRequire().action.id == ActionDefinition::kLoginDay) out.push_back(quest);
  return out;
}

// Fills the group by its refresh type. None takes every eligible definition, a group that is not a
// List draws one quest per slot, and a List with a maximum takes the showAlways quests plus random
// ones. The drawn sets do not ask CanCreateData. Old quests are not cleared here; UpdateNewGroup
// does that first.
void UserQuest::CreateQuestsInGroup(const QuestGroupPtr& group) {
  if (!group) return;
  const auto groupDetail = group->Detail();
  if (!groupDetail) return;
  // This is a local list, because the List case below erases and pops entries as it draws.
  std::vector<DataDetailPtr> details = QuestAsset::Ins()->FindByGroup(groupDetail->id);
  const QuestRefreshConfig& config = groupDetail->refreshConfig;

  const auto fillEligible = [&] {
    for (const auto& detail : details)
      if (detail && CanCreateData(detail, group)) AddQuest(CreateNew(detail));
  };

  if (config.type == QuestRefeshType::None) return fillEligible();

  QuestList made;
  if (groupDetail->type != QuestGroupType::List) {
    // One quest drawn per slot; slots in the order of their first definition.
    std::vector<int32_t> slotOrder;
    std::map<int32_t, std::vector<DataDetailPtr>> bySlot;
    for (const auto& detail : details) {
      if (!detail) continue;
      // Must be asked before the next line, where operator[] creates the slot's entry. Definitions
      // A, B, C in slots 2, 1, 2 give the order 2, 1: first A or C is drawn, then B.
      if (!bySlot.contains(detail->slot)) slotOrder.push_back(detail->slot);
      bySlot[detail->slot].push_back(detail);
    }
    for (int32_t slot : slotOrder)
      if (auto drawn = ListExt::Random(bySlot[slot])) made.push_back(CreateNew(drawn));
  } else if (config.maxQuest > 0) {
    std::vector<DataDetailPtr> always;
    for (const auto& detail : details)
      if (detail && detail->showAlways) always.push_back(detail);
    // Takes out the showAlways quests so that none is drawn a second time, and the nulls so that
    // CreateNew never gets one.
    std::erase_if(details, [](const DataDetailPtr& d) { return !d || d->showAlways; });
    for (const auto& detail : always) made.push_back(CreateNew(detail));
    // With maxQuest 3, one showAlways quest and five others, two are drawn. Four showAlways quests
    // would all stay and nothing be drawn, and too few others leave the group below the maximum.
    while (static_cast<int32_t>(made.size()) < config.maxQuest && !details.empty())
      made.push_back(CreateNew(ListExt::PopRandom(details)));
  } else {
    // A List without a positive maximum has no draw to make and is filled like type None.
    return fillEligible();
  }
  for (const auto& quest : made) AddQuest(quest);
}

// The order matters. Reset runs before layerId is set, so it can not overwrite it, and before the
// fill, because CanCreateData reads the group's removedQuests. The old quests leave before the new
// ones are added. A layerId of -1 stands for no active layer.
void UserQuest::UpdateNewGroup(const QuestGroupPtr& group) {
  if (!group) return;
  const auto layer = QuestAsset::Ins()->GetActiveLayer();
  const int32_t layerId = layer ? layer->id : -1;
  group->Reset();
  group->layerId = layerId;
  RemoveQuestsOfGroup(group->id);
  CreateQuestsInGroup(group);
}

bool UserQuest::HaveReward(int32_t groupId) {
  for (const auto& quest : FindByGroup(groupId))
    if (quest && quest->CanClaim() && !quest->Claimed()) return true;
  return false;
}

// With 50 points and rewards at 30 and 60, only the one at 30 can count, and only while it is
// unclaimed.
bool UserQuest::HavePointReward(int32_t groupId) {
  const QuestGroupPtr group = FindGroup(groupId);
  if (!group) return false;
  const auto detail = group->Detail();
  if (!detail || !detail->pointEnabled) return false;
  for (const auto& milestone : detail->pointRewards)
    if (milestone && milestone->point <= group->point && group->CanClaim(milestone->point)) return true;
  return false;
}

UserQuest::QuestList UserQuest::FindByAction(int32_t actionId) const {
  QuestList out;
  for (const auto& [detailId, quest] : datas)
    if (quest && quest->ContainsAction(actionId)) out.push_back(quest);
  return out;
}

void UserQuest::UpdateQuestByStat(const QuestPtr& quest, int32_t statId) {
  if (!quest) return;
  // This is the stat's whole value, not a step, so it goes to UpdateProgress and not to
  // AddProgress as an action does.
  const int32_t value = UserData::Stat(statId).AsInt();
  quest->UpdateProgress(value);
  quest->Notify();
  // Listeners of the group hear of a stat only once it meets the requirement; smaller changes
  // reach the quest's own listeners alone.
  if (quest->StatRequire().Satify(value)) Notify(std::to_string(quest->GroupId()));
}

}  // namespace zelko
