/*
 * Declares the authored quest records and the asset that holds them. Quests, groups and stats
 * refer to each other by integer id, and QuestAsset tells its base through GetGroupId which group
 * a quest belongs to. Saving and loading run through the Fields templates, which hand members and
 * their JSON keys to a visitor. A member left out of Fields is not saved.
 */
#pragma once
// Quests: tasks that count game actions (or read a player stat) and pay a reward, in groups that are
// shown, refreshed and completed together and may carry a point bar.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Ids.h"
#include "core/util/Record.h"
#include "definitions/ActionDefinition.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/PeriodConfig.h"
#include "definitions/Reward.h"
#include "platform/Event.h"

namespace zelko {

// Declared only, since the methods below merely return shared pointers to these types; code that
// reads their members must include the full definitions.
class LayerDetail;
class QuestGroupLayer;

// The numbers are spelled out so that reordering the names does not change the values.
enum class QuestRefeshType : int32_t { None = 0, OnTime = 1, OnCompleted = 2 };
enum class QuestGroupType : int32_t { List = 0, Slot = 1 };
enum class DrawMethod : int32_t { Table = 0, Tab = 1 };

// Point-bar changes: the previous and the new point total.
using PointUpdateEvent = platform::Event<int32_t, int32_t>;

// A goal on one player stat.
class StatRequireDetail {
 public:
  int32_t statId = -1;
  int64_t value = 1;

  // The bound is inclusive: with value 5, a stat of 4 fails while 5 and 6 pass.
  bool Satify(int64_t current) const { return current >= value; }

  // The strings are the saved keys. A member can be renamed freely, but a changed string no longer
  // matches data already written.
  template <class V>
  void Fields(V& v) {
    v("statId", statId);
    v("value", value);
  }
};

// Each ZELKO_JSON in this header is paired with a ZELKO_JSON_DEFINE in QuestAsset.cpp; a new
// record needs both.
ZELKO_JSON(StatRequireDetail)

class QuestRefreshConfig {
 public:
  QuestRefeshType type = QuestRefeshType::None;
  PeriodConfig period;
  // A positive value caps the quests a refresh creates.
  int32_t maxQuest = -1;

  // Looks at the type alone: a period or maxQuest set while the type is None does not enable
  // refreshing.
  bool Enabled() const { return type != QuestRefeshType::None; }

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("period", period);
    v("maxQuest", maxQuest);
  }
};

ZELKO_JSON(QuestRefreshConfig)

class QuestDetail : public BaseData {
 public:
  int32_t groupId = 0;
  std::string displayName;
  std::string description;
  SpriteRef icon;
  bool activeOnLoad = true;
  bool removeOnClaimed = false;
  bool showAlways = false;
  int32_t serverId = 0;
  ActionRequire require;
  // `requires` is a keyword in C++20; the JSON key stays "requires".
  ActionRequires requires_;
  bool useMultiActions = false;
  StatRequireDetail statRequire;
  // Starts as a bundle of its own with a fresh id, so a new quest has a reward object to fill in
  // rather than a null pointer.
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  // Further quests are named by id instead of being pointed to, so the list shares no quest
  // objects.
  std::vector<QuestId> activeOnCompleteds;
  int32_t slot = 0;
  int32_t point = 0;
  bool pointEnabled = false;
  bool silent = false;
  bool isNavigation = false;
  int32_t navigationId = 0;

  QuestDetail() = default;
  // Naming a quest goes through the BaseData constructor that draws a fresh id; the default
  // constructor does not.
  QuestDetail(std::string name, int32_t groupId_) : BaseData(std::move(name)), groupId(groupId_) {}
  ZELKO_CLONE_DATA(QuestDetail)

  template <class V>
  void Fields(V& v) {
    // This Fields hides the base's version, so without the call the members kept by BaseData would
    // be left out of the JSON.
    BaseData::Fields(v);
    v("groupId", groupId);
    v("displayName", displayName);
    v("description", description);
    v("icon", icon);
    v("activeOnLoad", activeOnLoad);
    v("removeOnClaimed", removeOnClaimed);
    v("showAlways", showAlways);
    v("serverId", serverId);
    v("require", require);
    v("requires", requires_);
    v("useMultiActions", useMultiActions);
    v("statRequire", statRequire);
    v("reward", reward);
    v("activeOnCompleteds", activeOnCompleteds);
    v("slot", slot);
    v("point", point);
    v("pointEnabled", pointEnabled);
    v("silent", silent);
    v("isNavigation", isNavigation);
    v("navigationId", navigationId);
  }
};

ZELKO_JSON(QuestDetail)

class QuestGroupDetail : public BaseData {
 public:
  QuestRefreshConfig refreshConfig;
  bool activeOnLoad = true;
  bool removeOnCompleted = false;
  bool layerEnabled = false;
  int32_t serverId = 0;
  QuestGroupType type = QuestGroupType::List;
  SpriteRef pointIcon;
  bool pointEnabled = false;
  bool pointRewardOnly = false;
  bool pointAutoClaimed = false;
  // Held by pointer because PointReward is polymorphic: a derived kind can sit in the list without
  // being sliced.
  std::vector<std::shared_ptr<PointReward>> pointRewards;
  std::vector<QuestGroupId> activeOnCompleteds;
  // New groups start as Tab, although Table is the zero value.
  DrawMethod drawMethod = DrawMethod::Tab;
  bool silent = false;

  QuestGroupDetail() = default;
  explicit QuestGroupDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(QuestGroupDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("refreshConfig", refreshConfig);
    v("activeOnLoad", activeOnLoad);
    v("removeOnCompleted", removeOnCompleted);
    v("layerEnabled", layerEnabled);
    v("serverId", serverId);
    v("type", type);
    v("pointIcon", pointIcon);
    v("pointEnabled", pointEnabled);
    v("pointRewardOnly", pointRewardOnly);
    v("pointAutoClaimed", pointAutoClaimed);
    v("pointRewards", pointRewards);
    v("activeOnCompleteds", activeOnCompleteds);
    v("drawMethod", drawMethod);
    v("silent", silent);
  }
};

ZELKO_JSON(QuestGroupDetail)

class QuestGroupDefinition : public BaseDefinition {
 public:
  int32_t period = -1;

  QuestGroupDefinition() = default;
  explicit QuestGroupDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(QuestGroupDefinition)

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("period", period);
  }
};

ZELKO_JSON(QuestGroupDefinition)

class QuestAsset : public BaseGroupAsset<QuestAsset, QuestDetail, QuestGroupDetail> {
 public:
  // The layer group that both layer lookups pass to LayerHelper.
  int32_t layerGroupId = -1;
  // Gates the layers: GetActiveLayer returns null while this is false, and GetLayerById hands it
  // on to LayerHelper.
  bool layerEnabled = false;

  int32_t GetGroupId(const QuestDetail& data) const override { return data.groupId; }
  // The vector is returned by value, so adding to or removing from the result leaves the asset's
  // own list as it was.
  std::vector<DataPtr> Quests() const { return Datas(); }

  std::shared_ptr<LayerDetail> GetLayerById(int32_t layerId) const;
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // The first entry for the group in layer `layerId`; none when either is missing.
  std::shared_ptr<QuestGroupLayer> GetQuestGroupLayer(int32_t layerId, int32_t groupId) const;

  template <class V>
  void Fields(V& v) {
    BaseGroupAsset::Fields(v);
    v("layerGroupId", layerGroupId);
    v("layerEnabled", layerEnabled);
  }
};

ZELKO_JSON(QuestAsset)

}  // namespace zelko
