/*
 * Answers questions about progress tracks: which level a value belongs to, what follows it, and
 * how wide its progress bar is. Calls on StatProgressAsset pick a track by its level stat and hand
 * the question to that StatProgressGroupDetail, which scans its levels in list order. Levels and
 * tracks find each other, and their unlock records, by id through the asset instances and keep
 * what they found in mutable members, so const reads may write. Those caches have no locking of
 * their own.
 */
#include "definitions/StatProgressAsset.h"

#include <algorithm>
#include <stdexcept>

#include "core/util/RecordJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<StatProgressAsset> registrar("StatProgressAsset");
}  // namespace

// ---- ProgressDetail ----

std::shared_ptr<StatProgressGroupDetail> ProgressDetail::Group() const {
  // Held weakly because the track owns its levels through `progresses`; a strong pointer back
  // would form a cycle that is never freed. Once the track is gone, lock() gives null and the
  // lookup runs again.
  if (auto kept = group_.lock()) return kept;
  auto found = StatProgressAsset::Ins()->FindGroup(groupId);
  group_ = found;
  return found;
}

std::shared_ptr<ProgressDetail> ProgressDetail::Next() const {
  // isLast_ records that the search ended at the end of the list, so an empty next_ is not
  // mistaken for a search still to be done.
  if (nextFound_) return isLast_ ? nullptr : next_.lock();
  auto group = Group();
  // Without its track the level has nowhere to look; asked again next time.
  if (!group) return nullptr;
  const auto& list = group->progresses;
  // Compares addresses, not ids, so a clone of a level does not count as being in the list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
  // As the list helper does: a level missing from its list is followed by the first one.
  const size_t next = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
  nextFound_ = true;
  // For the third of three levels the index is 2, `next` is 3 and the level is the last. An empty
  // list ends here too, since 0 >= 0.
  isLast_ = next >= list.size();
  if (isLast_) return nullptr;
  next_ = list[next];
  return list[next];
}

float ProgressDetail::StepToNext() const {
  auto next = Next();
  // Levels requiring 100 and 250 give a step of 150. The subtraction is done in integers, before
  // the conversion to float.
  return next ? static_cast<float>(next->requireValue - requireValue) : 0.0f;
}

std::shared_ptr<UnlockConditionDetail> ProgressDetail::UnlockCondition() const {
  // -1 stands for no condition and skips the lookup. A miss leaves the cache empty, so the next
  // call asks again.
  if (!unlockCondition_ && unlockConditionId != -1)
    unlockCondition_ = UnlockContentAsset::Ins()->FindCondition(unlockConditionId);
  return unlockCondition_;
}

void ProgressDetail::SetUnlockCondition(std::shared_ptr<UnlockConditionDetail> condition) {
  // The id has to be read before the move on the next line, which leaves `condition` empty.
  unlockConditionId = condition ? condition->id : -1;
  unlockCondition_ = std::move(condition);
}

std::string ProgressDetail::UnlockConditionName() const {
  auto condition = UnlockCondition();
  return condition ? condition->name : "No Condition";
}

const std::vector<std::shared_ptr<UnlockContentDetail>>& ProgressDetail::UnlockContents() const {
  // The optional tells "not resolved yet" from "resolved to an empty list", so a level without
  // contents is looked up once only.
  if (!unlockContents_) {
    std::vector<std::shared_ptr<UnlockContentDetail>> contents;
    contents.reserve(unlockContentIds.size());
    for (int32_t id : unlockContentIds) contents.push_back(UnlockContentAsset::Ins()->FindContent(id));
    unlockContents_ = std::move(contents);
  }
  // The reference points into this level's cache, so SetUnlockContents changes what a caller
  // holding it sees.
  return *unlockContents_;
}

void ProgressDetail::SetUnlockContents(std::vector<std::shared_ptr<UnlockContentDetail>> contents) {
  unlockContents_ = std::move(contents);
}

std::string ProgressDetail::ToString() const {
  return "(" + std::to_string(statValue) + "," + std::to_string(requireValue) + ")";
}

ZELKO_JSON_DEFINE(ProgressDetail)

// ---- StatProgressGroupDetail ----

StatProgressGroupDetail::StatProgressGroupDetail(const StatDefinition& stat)
    : BaseData(stat.name), type(stat.progressType), statId(stat.id) {
  // Assigned in the body because `id` is a base member. Sharing the stat's id is what lets
  // ProgressDetail::Group find the track by groupId.
  id = stat.id;
}

StatProgressGroupDetail::ProgressPtr StatProgressGroupDetail::Find(int32_t progressId_) const {
  return data_detail::FirstById(progresses, progressId_);
}

StatProgressGroupDetail::ProgressPtr StatProgressGroupDetail::FindByStatValue(int32_t statValue) const {
  for (const auto& p : progresses)
    if (p->statValue == statValue) return p;
  return nullptr;
}

StatProgressGroupDetail::ProgressPtr StatProgressGroupDetail::FindByRequireValue(int32_t requireValue) const {
  // There is no early exit, so a later match replaces an earlier one. With requirements 0, 100 and
  // 250, a value of 120 gives the level requiring 100; a value below all of them gives null.
  ProgressPtr found;
  for (const auto& p : progresses)
    if (p->requireValue <= requireValue) found = p;
  return found;
}

Range StatProgressGroupDetail::GetRange(int32_t statValue) const {
  auto current = FindByStatValue(statValue);
  if (!current) return Range(0, 0);
  ProgressPtr next;
  // Looks for a strictly higher requirement, so levels with the same requirement as the current
  // one are passed over.
  for (const auto& p : progresses) {
    if (p->requireValue > current->requireValue) {
      next = p;
      break;
    }
  }
  // The top level has no successor and ends at its own requirement.
  if (!next) next = current;
  const float to = static_cast<float>(next->requireValue);
  // From 100 to 250 an accumulating Passive track gives 100 to 250, and other tracks give 0 to
  // 250. At a top level of 250 these become 250 to 250 and 0 to 250.
  if (type == StatProgressType::Passive && accumulatable) return Range(static_cast<float>(current->requireValue), to);
  return Range(0, to);
}

std::optional<std::vector<StatProgressGroupDetail::ProgressPtr>> StatProgressGroupDetail::FindLinkedProgresses(
    int32_t statValue) const {
  if (type == StatProgressType::Active) return std::nullopt;
  auto it = std::find_if(progresses.begin(), progresses.end(),
                         [&](const ProgressPtr& p) { return p->statValue == statValue; });
  if (it == progresses.end()) return std::nullopt;
  const int32_t min = (*it)->requireValue;
  // Takes the neighbour by position, unlike GetRange, which searches by requirement. -1 marks the
  // last level, whose span has no upper bound.
  const int32_t max = std::next(it) == progresses.end() ? -1 : (*std::next(it))->requireValue;
  std::vector<ProgressPtr> out;
  auto linked = LinkedGroup();
  // Returns an empty list rather than nullopt: the level is known, but there is nothing linked to
  // it.
  if (!linked) return out;
  // The upper bound is exclusive, so linked levels on a shared border fall to the next level. With
  // a span of 100 to 250, requirements 100 and 180 are taken and 250 is not.
  for (const auto& p : linked->progresses)
    if (p->requireValue >= min && (max == -1 || p->requireValue < max)) out.push_back(p);
  return out;
}

std::shared_ptr<StatProgressGroupDetail> StatProgressGroupDetail::LinkedGroup() const {
  if (auto kept = linkedGroup_.lock()) return kept;
  if (!linkedProgress) return nullptr;
  // The linked track is the one whose level stat is this track's progress stat.
  auto found = StatProgressAsset::Ins()->FindGroupByStat(progressId);
  linkedGroup_ = found;
  return found;
}

ZELKO_JSON_DEFINE(StatProgressGroupDetail)

// ---- StatProgressAsset ----

StatProgressAsset::GroupPtr StatProgressAsset::FindGroup(int32_t groupId) const {
  return data_detail::FirstById(groups, groupId);
}

StatProgressAsset::GroupPtr StatProgressAsset::FindGroupByStat(int32_t statId) const {
  for (const auto& g : groups)
    if (g->statId == statId) return g;
  return nullptr;
}

StatProgressAsset::GroupPtr StatProgressAsset::FindGroupByProgress(int32_t progressId) const {
  for (const auto& g : groups)
    if (g->progressId == progressId) return g;
  return nullptr;
}

std::vector<int32_t> StatProgressAsset::StatIds() const {
  std::vector<int32_t> out;
  out.reserve(groups.size());
  for (const auto& g : groups) out.push_back(g->statId);
  return out;
}

StatProgressAsset::GroupPtr StatProgressAsset::RequireGroupByStat(int32_t statId) const {
  auto group = FindGroupByStat(statId);
  // Only a missing track throws. A missing level inside a track still comes back as null, or as a
  // 0 to 0 range.
  if (!group) throw std::invalid_argument("Group by stat id does not exists!");
  return group;
}

Range StatProgressAsset::GetRange(int32_t statId, int32_t statValue) const {
  return RequireGroupByStat(statId)->GetRange(statValue);
}

std::shared_ptr<ProgressDetail> StatProgressAsset::Find(int32_t statId, int32_t statValue) const {
  return RequireGroupByStat(statId)->FindByStatValue(statValue);
}

std::shared_ptr<ProgressDetail> StatProgressAsset::FindByRequire(int32_t statId, int32_t requireValue) const {
  return RequireGroupByStat(statId)->FindByRequireValue(requireValue);
}

StatProgressAsset::GroupPtr StatProgressAsset::CreateGroup(const std::shared_ptr<StatDefinition>& stat) {
  if (!stat) return nullptr;
  // Keeps one track per stat: a repeated call returns the existing track and raises no event.
  if (auto existing = FindGroupByStat(stat->id)) return existing;
  auto group = std::make_shared<StatProgressGroupDetail>(*stat);
  groups.push_back(group);
  // Raised after the insertion, so listeners already find the new track.
  onGroupChanged.Invoke();
  return group;
}

void StatProgressAsset::DeleteGroup(const std::shared_ptr<StatDefinition>& stat) {
  if (!stat) return;
  auto it = std::find_if(groups.begin(), groups.end(), [&](const GroupPtr& g) { return g->statId == stat->id; });
  if (it != groups.end()) groups.erase(it);
  // Raised even when the stat had no track and nothing was erased.
  onGroupChanged.Invoke();
}

void StatProgressAsset::UpdateProgressType(const std::shared_ptr<StatDefinition>& stat) {
  if (!stat) return;
  // The track holds its own copy of the type, taken at creation, so a change on the stat has to be
  // passed on here. No event is raised.
  if (auto group = FindGroupByStat(stat->id)) group->SetType(stat->progressType);
}

ZELKO_JSON_DEFINE(StatProgressAsset)

}  // namespace zelko
