#pragma once
// Content layers: a layer group per player stat, its layers by required stat value, and the entries
// by which a layer replaces the rewards and offers of chests, quests, shops, packages, battle pass
// levels and online rewards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/ChestAsset.h"
#include "definitions/LayerRewardDetail.h"
#include "definitions/Reward.h"
#include "definitions/ShopAsset.h"
#include "definitions/Stat.h"

namespace zelko {

class QuestDetail;
class QuestGroupDetail;
class IAPPackage;
class IAPPackageGroup;
class BattlePassLevel;
class OnlineRewardDetail;

// The layers of one player stat: its id is the stat's id.
class LayerGroup : public BaseData {
 public:
  int32_t statId = 0;
  // What the group's layers cover; the lookups do not read these.
  bool overrideQuest = false;
  bool overrideOnlineReward = false;
  bool overrideChest = false;
  bool overrideShop = false;
  bool overrideIAPOffer = false;
  bool overrideBattlePass = false;
  std::vector<int32_t> shopIds;
  std::vector<int32_t> questGroupIds;
  std::vector<int32_t> packageGroupIds;

  LayerGroup() = default;
  explicit LayerGroup(const zelko::StatDefinition& stat);
  ZELKO_CLONE_DATA(LayerGroup)

  // The player stat definition, kept once found.
  std::shared_ptr<zelko::StatDefinition> StatDefinition() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("statId", statId);
    v("overrideQuest", overrideQuest);
    v("overrideOnlineReward", overrideOnlineReward);
    v("overrideChest", overrideChest);
    v("overrideShop", overrideShop);
    v("overrideIAPOffer", overrideIAPOffer);
    v("overrideBattlePass", overrideBattlePass);
    v("shopIds", shopIds);
    v("questGroupIds", questGroupIds);
    v("packageGroupIds", packageGroupIds);
  }

 private:
  mutable std::shared_ptr<zelko::StatDefinition> statDefinition_;
};

ZELKO_JSON(LayerGroup)

class ChestLayer : public Cloneable {
 public:
  int32_t chestId = 0;
  std::shared_ptr<ChestContent> content = std::make_shared<ChestContent>();

  ChestLayer() = default;
  // The chest's id and a copy of its content.
  explicit ChestLayer(const ChestDetail& chest);
  ZELKO_CLONE_VALUE(ChestLayer)

  template <class V>
  void Fields(V& v) {
    v("chestId", chestId);
    v("content", content);
  }
};

class QuestLayer : public Cloneable {
 public:
  std::string name;
  int32_t questId = 0;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>();

  QuestLayer() = default;
  // The quest's name, id and a copy of its reward with a fresh id.
  explicit QuestLayer(const QuestDetail& quest);
  ZELKO_CLONE_VALUE(QuestLayer)

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("questId", questId);
    v("reward", reward);
  }
};

class QuestGroupLayer : public Cloneable {
 public:
  std::string name;
  int32_t groupId = 0;
  std::vector<std::shared_ptr<QuestLayer>> quests;

  QuestGroupLayer() = default;
  // One entry per quest, in order.
  QuestGroupLayer(const QuestGroupDetail& group, const std::vector<std::shared_ptr<QuestDetail>>& groupQuests);
  ZELKO_CLONE_VALUE(QuestGroupLayer)

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("groupId", groupId);
    v("quests", quests);
  }
};

class ShopLayer : public Cloneable {
 public:
  std::string name;
  int32_t shopId = 0;
  std::vector<std::shared_ptr<ShopItemDetail>> shopItems;

  ShopLayer() = default;
  // A copy of each offer, each with a fresh id.
  ShopLayer(const ShopDetail& shop, const std::vector<std::shared_ptr<ShopItemDetail>>& items);
  ZELKO_CLONE_VALUE(ShopLayer)

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("shopId", shopId);
    v("shopItems", shopItems);
  }
};

class IAPPackageLayer : public Cloneable {
 public:
  std::string name;
  int32_t iapPackageId = 0;
  std::vector<std::shared_ptr<RewardDetail>> rewards;

  IAPPackageLayer() = default;
  // A copy of each reward set, each with a fresh id.
  explicit IAPPackageLayer(const zelko::IAPPackage& package);
  ZELKO_CLONE_VALUE(IAPPackageLayer)

  // The package of that id, kept once found.
  std::shared_ptr<zelko::IAPPackage> IAPPackage() const;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("iapPackageId", iapPackageId);
    v("rewards", rewards);
  }

 private:
  mutable std::shared_ptr<zelko::IAPPackage> package_;
};

class IAPPackageGroupLayer : public Cloneable {
 public:
  std::string name;
  int32_t groupId = 0;
  // Another layer whose entry for this group applies instead; -1 none.
  int32_t iapLinkedLayer = -1;
  std::vector<std::shared_ptr<IAPPackageLayer>> packages;

  IAPPackageGroupLayer() = default;
  IAPPackageGroupLayer(const IAPPackageGroup& group,
                       const std::vector<std::shared_ptr<zelko::IAPPackage>>& groupPackages);
  ZELKO_CLONE_VALUE(IAPPackageGroupLayer)

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("groupId", groupId);
    v("iapLinkedLayer", iapLinkedLayer);
    v("packages", packages);
  }
};

class BattlePassLevelLayer : public Cloneable {
 public:
  int32_t level = 0;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>();
  std::shared_ptr<RewardDetail> premiumReward = std::make_shared<RewardDetail>();

  BattlePassLevelLayer() = default;
  explicit BattlePassLevelLayer(const BattlePassLevel& passLevel);
  ZELKO_CLONE_VALUE(BattlePassLevelLayer)

  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("reward", reward);
    v("premiumReward", premiumReward);
  }
};

class OnlineRewardLayer : public Cloneable {
 public:
  int32_t onlineRewardId = 0;
  std::vector<std::shared_ptr<RewardDetail>> rewards;

  OnlineRewardLayer() = default;
  explicit OnlineRewardLayer(const OnlineRewardDetail& step);
  ZELKO_CLONE_VALUE(OnlineRewardLayer)

  template <class V>
  void Fields(V& v) {
    v("onlineRewardId", onlineRewardId);
    v("rewards", rewards);
  }
};

ZELKO_JSON(ChestLayer)
ZELKO_JSON(QuestLayer)
ZELKO_JSON(QuestGroupLayer)
ZELKO_JSON(ShopLayer)
ZELKO_JSON(IAPPackageLayer)
ZELKO_JSON(IAPPackageGroupLayer)
ZELKO_JSON(BattlePassLevelLayer)
ZELKO_JSON(OnlineRewardLayer)

// One layer: from `requireValue` of its group's stat on, its entries apply.
class LayerDetail : public BaseData {
 public:
  int32_t groupId = 0;
  int32_t requireValue = 0;
  // Authored; the lookups do not follow it.
  int32_t onlineRewardLinkedLayer = -1;
  std::vector<std::shared_ptr<OnlineRewardLayer>> onlineRewards;
  std::vector<std::shared_ptr<ChestLayer>> chests;
  std::vector<std::shared_ptr<QuestGroupLayer>> questGroups;
  std::vector<std::shared_ptr<ShopLayer>> shops;
  std::vector<std::shared_ptr<IAPPackageGroupLayer>> iapPackageGroups;
  // Another layer of the arena's group whose battle pass entries apply instead; -1 none.
  int32_t arenaLinkedLayer = -1;
  std::vector<std::shared_ptr<BattlePassLevelLayer>> battlePassLevels;

  LayerDetail() = default;
  explicit LayerDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(LayerDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("groupId", groupId);
    v("requireValue", requireValue);
    v("onlineRewardLinkedLayer", onlineRewardLinkedLayer);
    v("onlineRewards", onlineRewards);
    v("chests", chests);
    v("questGroups", questGroups);
    v("shops", shops);
    v("iapPackageGroups", iapPackageGroups);
    v("arenaLinkedLayer", arenaLinkedLayer);
    v("battlePassLevels", battlePassLevels);
  }
};

ZELKO_JSON(LayerDetail)

}  // namespace zelko
