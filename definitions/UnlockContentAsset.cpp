/*
 * Works out what an unlock content shows and what opens it, and keeps the progress levels in step.
 * A content refers to its condition and to its item or feature by id; the getters look these up in
 * the asset singletons on first use and keep what they find in mutable members. The asset holds
 * the contents as a saved list and as a map by id, and edits change both. UpdateLinkedProgress
 * goes from a content's condition through its stat to a progress group and rewrites the ids in the
 * levels there.
 */
#include "definitions/UnlockContentAsset.h"

#include <algorithm>

#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/PlayerLookup.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Asset.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

namespace {

platform::AssetTypeRegistrar<UnlockContentAsset> registrar("UnlockContentAsset");

constexpr const char* kNoCondition = "No Condition";

void EraseId(std::vector<int32_t>& ids, int32_t id) { std::erase(ids, id); }

}  // namespace

// ---- conditions ----

UnlockConditionGroup::UnlockConditionGroup(const zelko::StatDefinition& stat) : BaseData(stat.name), statId(stat.id) {
  id = stat.id;
}

std::shared_ptr<zelko::StatDefinition> UnlockConditionGroup::StatDefinition() const {
  if (!statDefinition_) statDefinition_ = UserPropertyAsset::Ins()->FindStat(statId);
  return statDefinition_;
}

ZELKO_JSON_DEFINE(UnlockConditionGroup)

bool UnlockConditionDetail::Satify() const { return PlayerLookup::Stat(statId).AsInt() >= requireValue; }

ZELKO_JSON_DEFINE(UnlockConditionDetail)

// ---- contents ----

std::shared_ptr<UnlockConditionDetail> UnlockContentDetail::UnlockCondition() const {
  if (!condition_ && conditionId != -1) condition_ = UnlockContentAsset::Ins()->FindCondition(conditionId);
  return condition_;
}

std::string UnlockContentDetail::UnlockConditionName() const {
  auto condition = UnlockCondition();
  return condition ? condition->name : kNoCondition;
}

std::string UnlockContentDetail::UnlockConditionDisplayName() const {
  auto condition = UnlockCondition();
  return condition ? condition->displayName : kNoCondition;
}

SpriteRef UnlockContentDetail::Icon() const {
  if (icon) return icon;
  // A looked-up icon goes into icon_, not icon, because icon is saved with the record and would
  // then pass for the content's own.
  if (icon_) return icon_;
  if (type == UnlockContentType::Item) {
    if (auto item = ItemAsset::Ins()->Find(contentId)) icon_ = item->icon;
  } else if (auto feature = GameDefinitionAsset::Ins()->FindFeature(contentId)) {
    icon_ = feature->icon;
  }
  return icon_;
}

platform::GameObject* UnlockContentDetail::Prefab() const {
  if (auto* kept = prefab_.get()) return kept;
  platform::GameObject* found = nullptr;
  if (type == UnlockContentType::Item) {
    if (auto item = ItemAsset::Ins()->Find(contentId))
      if (UIItemDetail* view = item->UIPrefab()) found = view->gameObject();
  } else if (auto feature = GameDefinitionAsset::Ins()->FindFeature(contentId)) {
    if (feature->uiPrefab) found = platform::ObjectTemplates::Load(feature->uiPrefab.name);
  }
  // A null result is stored too but does not count as kept, so the next call searches again.
  prefab_ = platform::Ref<platform::GameObject>(found);
  return found;
}

std::string UnlockContentDetail::DisplayName() const {
  // The optional tells a name not yet read from one that was read as empty, so unlike the icon a
  // miss is looked up only once.
  if (displayName_) return *displayName_;
  std::string shown;
  if (type == UnlockContentType::Item) {
    if (auto item = ItemAsset::Ins()->Find(contentId)) shown = item->displayName;
  } else if (auto feature = GameDefinitionAsset::Ins()->FindFeature(contentId)) {
    shown = feature->displayName;
  }
  displayName_ = shown;
  return shown;
}

ZELKO_JSON_DEFINE(UnlockContentDetail)

// ---- asset ----

void UnlockContentAsset::OnAfterDeserialize() {
  BaseGroupAsset::OnAfterDeserialize();
  RebuildContentMap();
}

void UnlockContentAsset::RebuildContentMap() {
  // Without the clear, contents no longer in the list would stay reachable by id.
  unlockContentMap.clear();
  for (const auto& content : unlockContents) unlockContentMap[content->id] = content;
}

std::vector<int32_t> UnlockContentAsset::StatIds() const {
  std::vector<int32_t> out;
  out.reserve(groupMap.size());
  for (const auto& [statId, conditions] : groupMap) out.push_back(statId);
  return out;
}

UnlockContentAsset::ContentPtr UnlockContentAsset::FindContent(int32_t unlockContentId) const {
  auto it = unlockContentMap.find(unlockContentId);
  return it == unlockContentMap.end() ? nullptr : it->second;
}

void UnlockContentAsset::AddContent(const ContentPtr& content) {
  if (!content) return platform::Log::Error("UnlockContentAsset: can not add a null content");
  if (unlockContentMap.contains(content->id))
    return platform::Log::Error("UnlockContentAsset: a content with id " + std::to_string(content->id) +
                                " already exists; \"" + content->name + "\" is not added");
  unlockContents.push_back(content);
  unlockContentMap[content->id] = content;
}

void UnlockContentAsset::RemoveContent(int32_t unlockContentId) {
  auto content = FindContent(unlockContentId);
  if (!content) return;
  // Matches the pointer and not the id: if two list entries share id 7, the one the map holds goes
  // and the other stays in the list.
  auto it = std::find(unlockContents.begin(), unlockContents.end(), content);
  if (it != unlockContents.end()) unlockContents.erase(it);
  unlockContentMap.erase(unlockContentId);
}

void UnlockContentAsset::UpdateLinkedProgress(const UnlockContentDetail& content) {
  auto* progress = StatProgressAsset::Ins();
  const int32_t contentId = content.id;
  auto condition = content.UnlockCondition();
  // Without a condition no stat points to a group, so the id is cleared from the levels of all
  // groups.
  if (!condition) {
    for (const auto& group : progress->groups)
      for (const auto& level : group->progresses) EraseId(level->unlockContentIds, contentId);
    return;
  }
  auto group = progress->FindGroupByStat(condition->statId);
  if (!group) return;
  auto linked = group->linkedProgress ? group->LinkedGroup() : nullptr;
  // In a linked group the ids live in the linked levels; the stat's own level only supplies the
  // requireValue to look for there, so an own level of 20 leads to the linked level that requires
  // 20.
  auto& levels = linked ? linked->progresses : group->progresses;
  // Erasing first keeps the id in at most one of these levels however often this runs, and leaves
  // it in none when no level matches below.
  for (const auto& level : levels) EraseId(level->unlockContentIds, contentId);

  std::shared_ptr<ProgressDetail> target;
  if (linked) {
    if (auto own = group->FindByStatValue(condition->requireValue)) {
      for (const auto& level : linked->progresses)
        if (level->requireValue == own->requireValue) {
          target = level;
          break;
        }
    }
  } else {
    // Here the value must match exactly: with levels at 10, 20 and 30, a condition requiring 20
    // lands on the second and one requiring 25 on none.
    for (const auto& level : group->progresses)
      if (level->requireValue == condition->requireValue) {
        target = level;
        break;
      }
  }
  if (target) target->unlockContentIds.push_back(contentId);
}

ZELKO_JSON_DEFINE(UnlockContentAsset)

}  // namespace zelko
