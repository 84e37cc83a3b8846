#pragma once
// Unlock conditions (a player stat reaching a value), grouped by stat, and the contents they open
// (an item or a feature).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/Stat.h"
#include "platform/GameObject.h"

namespace zelko {

// The conditions of one player stat: its id is the stat's id.
class UnlockConditionGroup : public BaseData {
 public:
  int32_t statId = 0;

  UnlockConditionGroup() = default;
  explicit UnlockConditionGroup(const zelko::StatDefinition& stat);
  ZELKO_CLONE_DATA(UnlockConditionGroup)

  // The player stat definition, kept once found.
  std::shared_ptr<zelko::StatDefinition> StatDefinition() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("statId", statId);
  }

 private:
  mutable std::shared_ptr<zelko::StatDefinition> statDefinition_;
};

ZELKO_JSON(UnlockConditionGroup)

class UnlockConditionDetail : public BaseData {
 public:
  std::string displayName;
  // The stat's group, i.e. the stat id.
  int32_t groupId = 0;
  int32_t statId = 0;
  int32_t requireValue = 0;

  UnlockConditionDetail() = default;
  explicit UnlockConditionDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(UnlockConditionDetail)

  // The player's stat, read as an integer (a float truncated), has reached requireValue.
  bool Satify() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("groupId", groupId);
    v("statId", statId);
    v("requireValue", requireValue);
  }
};

ZELKO_JSON(UnlockConditionDetail)

enum class UnlockContentType : int32_t { None = -1, Item = 0, Feature = 1 };

class UnlockContentDetail : public BaseData {
 public:
  UnlockContentType type = UnlockContentType::Item;
  SpriteRef icon;
  int32_t conditionId = -1;
  // The item's kind, for choosing the item when authoring.
  int32_t itemDefinitionId = -1;
  // The item id (Item) or the feature id (any other type).
  int32_t contentId = -1;

  UnlockContentDetail() = default;
  explicit UnlockContentDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(UnlockContentDetail)

  // The condition that opens it, kept once found; a miss is asked again on the next read.
  std::shared_ptr<UnlockConditionDetail> UnlockCondition() const;
  // The condition's name or display name, or "No Condition".
  std::string UnlockConditionName() const;
  std::string UnlockConditionDisplayName() const;
  // The own icon, else the unlocked item's (Item) or feature's (any other type) icon, kept once found.
  SpriteRef Icon() const;
  // The item's view (Item) or the feature's view template (any other type); none when the thing does
  // not exist.
  platform::GameObject* Prefab() const;
  // The item's or the feature's display name, empty when it does not exist; kept after the first read.
  std::string DisplayName() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("type", type);
    v("icon", icon);
    v("conditionId", conditionId);
    v("itemDefinitionId", itemDefinitionId);
    v("contentId", contentId);
  }

 private:
  mutable std::shared_ptr<UnlockConditionDetail> condition_;
  mutable SpriteRef icon_;
  mutable platform::Ref<platform::GameObject> prefab_;
  mutable std::optional<std::string> displayName_;
};

ZELKO_JSON(UnlockContentDetail)

class UnlockContentAsset : public BaseGroupAsset<UnlockContentAsset, UnlockConditionDetail, UnlockConditionGroup> {
 public:
  using ContentPtr = std::shared_ptr<UnlockContentDetail>;

  std::vector<ContentPtr> unlockContents;
  // Not saved; rebuilt by Init. A later content with the same id wins.
  std::unordered_map<int32_t, ContentPtr> unlockContentMap;

  int32_t GetGroupId(const UnlockConditionDetail& data) const override { return data.groupId; }
  // The maps by id and by group, then the content map (after every read, and by Init).
  void OnAfterDeserialize() override;

  DataPtr FindCondition(int32_t unlockConditionId) const { return Find(unlockConditionId); }
  // A copy of the stat's conditions.
  std::vector<DataPtr> FindConditions(int32_t statId) { return FindByGroup(statId); }
  // The stats that have conditions, in the order their groups were mapped.
  std::vector<int32_t> StatIds() const;
  ContentPtr FindContent(int32_t unlockContentId) const;

  // Editing. A content whose id is already mapped is refused (logged).
  void AddContent(const ContentPtr& content);
  void RemoveContent(int32_t unlockContentId);
  // Moves the content's id to the progress level that stands for its condition's requireValue.
  void UpdateLinkedProgress(const UnlockContentDetail& content);

  void RebuildContentMap();

  template <class V>
  void Fields(V& v) {
    BaseGroupAsset::Fields(v);
    v("unlockContents", unlockContents);
  }
};

ZELKO_JSON(UnlockContentAsset)

}  // namespace zelko
