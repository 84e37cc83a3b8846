#include "definitions/UnlockContentAsset.h"

#include <algorithm>

#include "definitions/DataJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "player/UserData.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Asset.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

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

void to_json(nlohmann::json& j, const UnlockConditionGroup& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["statId"] = v.statId;
}

void from_json(const nlohmann::json& j, UnlockConditionGroup& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "statId", v.statId);
}

bool UnlockConditionDetail::Satify() const { return UserData::Stat(statId).AsInt() >= requireValue; }

void to_json(nlohmann::json& j, const UnlockConditionDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["displayName"] = v.displayName;
  j["groupId"] = v.groupId;
  j["statId"] = v.statId;
  j["requireValue"] = v.requireValue;
}

void from_json(const nlohmann::json& j, UnlockConditionDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "groupId", v.groupId);
  Get(j, "statId", v.statId);
  Get(j, "requireValue", v.requireValue);
}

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
  prefab_ = platform::Ref<platform::GameObject>(found);
  return found;
}

std::string UnlockContentDetail::DisplayName() const {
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

void to_json(nlohmann::json& j, const UnlockContentDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  Put(j, "type", v.type);
  Put(j, "icon", v.icon);
  j["conditionId"] = v.conditionId;
  j["itemDefinitionId"] = v.itemDefinitionId;
  j["contentId"] = v.contentId;
}

void from_json(const nlohmann::json& j, UnlockContentDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "type", v.type);
  Get(j, "icon", v.icon);
  Get(j, "conditionId", v.conditionId);
  Get(j, "itemDefinitionId", v.itemDefinitionId);
  Get(j, "contentId", v.contentId);
}

// ---- asset ----

void UnlockContentAsset::Init() {
  BaseGroupAsset::Init();
  RebuildContentMap();
}

void UnlockContentAsset::RebuildContentMap() {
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
  auto it = std::find(unlockContents.begin(), unlockContents.end(), content);
  if (it != unlockContents.end()) unlockContents.erase(it);
  unlockContentMap.erase(unlockContentId);
}

void UnlockContentAsset::UpdateLinkedProgress(const UnlockContentDetail& content) {
  auto* progress = StatProgressAsset::Ins();
  const int32_t contentId = content.id;
  auto condition = content.UnlockCondition();
  if (!condition) {
    for (const auto& group : progress->groups)
      for (const auto& level : group->progresses) EraseId(level->unlockContentIds, contentId);
    return;
  }
  auto group = progress->FindGroupByStat(condition->statId);
  if (!group) return;
  auto linked = group->linkedProgress ? group->LinkedGroup() : nullptr;
  auto& levels = linked ? linked->progresses : group->progresses;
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
    for (const auto& level : group->progresses)
      if (level->requireValue == condition->requireValue) {
        target = level;
        break;
      }
  }
  if (target) target->unlockContentIds.push_back(contentId);
}

void to_json(nlohmann::json& j, const UnlockContentAsset& v) {
  j = nlohmann::json::object();
  v.WriteGroups(j);
  Put(j, "unlockContents", v.unlockContents);
}

void from_json(const nlohmann::json& j, UnlockContentAsset& v) {
  decltype(v.datas) datas;
  decltype(v.groups) groups;
  decltype(v.unlockContents) unlockContents;
  const bool ok = json_io::ReadAsset(j, "UnlockContentAsset", [&] {
    Get(j, "datas", datas);
    Get(j, "groups", groups);
    Get(j, "unlockContents", unlockContents);
  });
  if (ok) {
    v.datas = std::move(datas);
    v.groups = std::move(groups);
    v.unlockContents = std::move(unlockContents);
  }
  v.OnAfterDeserialize();
  v.RebuildContentMap();
}

}  // namespace zelko
