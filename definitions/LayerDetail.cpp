#include "definitions/LayerDetail.h"

#include "definitions/BattlePassLevel.h"
#include "definitions/DataJson.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/OnlineRewardAsset.h"
#include "definitions/QuestAsset.h"
#include "definitions/UserPropertyAsset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

LayerGroup::LayerGroup(const zelko::StatDefinition& stat) : BaseData(stat.name), statId(stat.id) { id = stat.id; }

std::shared_ptr<zelko::StatDefinition> LayerGroup::StatDefinition() const {
  if (!statDefinition_) statDefinition_ = UserPropertyAsset::Ins()->FindStat(statId);
  return statDefinition_;
}

void to_json(nlohmann::json& j, const LayerGroup& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["statId"] = v.statId;
  j["overrideQuest"] = v.overrideQuest;
  j["overrideOnlineReward"] = v.overrideOnlineReward;
  j["overrideChest"] = v.overrideChest;
  j["overrideShop"] = v.overrideShop;
  j["overrideIAPOffer"] = v.overrideIAPOffer;
  j["overrideBattlePass"] = v.overrideBattlePass;
  Put(j, "shopIds", v.shopIds);
  Put(j, "questGroupIds", v.questGroupIds);
  Put(j, "packageGroupIds", v.packageGroupIds);
}

void from_json(const nlohmann::json& j, LayerGroup& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "statId", v.statId);
  Get(j, "overrideQuest", v.overrideQuest);
  Get(j, "overrideOnlineReward", v.overrideOnlineReward);
  Get(j, "overrideChest", v.overrideChest);
  Get(j, "overrideShop", v.overrideShop);
  Get(j, "overrideIAPOffer", v.overrideIAPOffer);
  Get(j, "overrideBattlePass", v.overrideBattlePass);
  Get(j, "shopIds", v.shopIds);
  Get(j, "questGroupIds", v.questGroupIds);
  Get(j, "packageGroupIds", v.packageGroupIds);
}

ChestLayer::ChestLayer(const ChestDetail& chest)
    : chestId(chest.id), content(chest.content ? chest.content->Clone() : std::make_shared<ChestContent>()) {}

QuestLayer::QuestLayer(const QuestDetail& quest)
    : name(quest.name), questId(quest.id), reward(reward_json::CloneReward(quest.reward)) {}

QuestGroupLayer::QuestGroupLayer(const QuestGroupDetail& group,
                                 const std::vector<std::shared_ptr<QuestDetail>>& groupQuests)
    : name(group.name), groupId(group.id) {
  for (const auto& quest : groupQuests)
    if (quest) quests.push_back(std::make_shared<QuestLayer>(*quest));
}

ShopLayer::ShopLayer(const ShopDetail& shop, const std::vector<std::shared_ptr<ShopItemDetail>>& items)
    : name(shop.name), shopId(shop.id) {
  for (const auto& item : items)
    if (item) shopItems.push_back(CloneOf(*item));
}

IAPPackageLayer::IAPPackageLayer(const zelko::IAPPackage& package)
    : name(package.name), iapPackageId(package.id), rewards(reward_json::CloneAll(package.rewards)) {}

std::shared_ptr<zelko::IAPPackage> IAPPackageLayer::IAPPackage() const {
  if (!package_) package_ = IAPPackageAsset::Ins()->Find(iapPackageId);
  return package_;
}

IAPPackageGroupLayer::IAPPackageGroupLayer(const IAPPackageGroup& group,
                                           const std::vector<std::shared_ptr<zelko::IAPPackage>>& groupPackages)
    : name(group.name), groupId(group.id) {
  for (const auto& package : groupPackages)
    if (package) packages.push_back(std::make_shared<IAPPackageLayer>(*package));
}

BattlePassLevelLayer::BattlePassLevelLayer(const BattlePassLevel& passLevel)
    : level(passLevel.level),
      reward(reward_json::CloneReward(passLevel.reward)),
      premiumReward(reward_json::CloneReward(passLevel.premiumReward)) {}

OnlineRewardLayer::OnlineRewardLayer(const OnlineRewardDetail& step)
    : onlineRewardId(step.id), rewards(reward_json::CloneAll(step.rewards)) {}

void to_json(nlohmann::json& j, const ChestLayer& v) {
  j = nlohmann::json::object();
  j["chestId"] = v.chestId;
  Put(j, "content", v.content);
}

void from_json(const nlohmann::json& j, ChestLayer& v) {
  json_io::RequireObject(j);
  Get(j, "chestId", v.chestId);
  Get(j, "content", v.content);
}

void to_json(nlohmann::json& j, const QuestLayer& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["questId"] = v.questId;
  reward_json::Put(j, "reward", v.reward);
}

void from_json(const nlohmann::json& j, QuestLayer& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "questId", v.questId);
  reward_json::Get(j, "reward", v.reward);
}

void to_json(nlohmann::json& j, const QuestGroupLayer& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["groupId"] = v.groupId;
  Put(j, "quests", v.quests);
}

void from_json(const nlohmann::json& j, QuestGroupLayer& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "groupId", v.groupId);
  Get(j, "quests", v.quests);
}

void to_json(nlohmann::json& j, const ShopLayer& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["shopId"] = v.shopId;
  Put(j, "shopItems", v.shopItems);
}

void from_json(const nlohmann::json& j, ShopLayer& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "shopId", v.shopId);
  Get(j, "shopItems", v.shopItems);
}

void to_json(nlohmann::json& j, const IAPPackageLayer& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["iapPackageId"] = v.iapPackageId;
  reward_json::Put(j, "rewards", v.rewards);
}

void from_json(const nlohmann::json& j, IAPPackageLayer& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "iapPackageId", v.iapPackageId);
  reward_json::Get(j, "rewards", v.rewards);
}

void to_json(nlohmann::json& j, const IAPPackageGroupLayer& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["groupId"] = v.groupId;
  j["iapLinkedLayer"] = v.iapLinkedLayer;
  Put(j, "packages", v.packages);
}

void from_json(const nlohmann::json& j, IAPPackageGroupLayer& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "groupId", v.groupId);
  Get(j, "iapLinkedLayer", v.iapLinkedLayer);
  Get(j, "packages", v.packages);
}

void to_json(nlohmann::json& j, const BattlePassLevelLayer& v) {
  j = nlohmann::json::object();
  j["level"] = v.level;
  reward_json::Put(j, "reward", v.reward);
  reward_json::Put(j, "premiumReward", v.premiumReward);
}

void from_json(const nlohmann::json& j, BattlePassLevelLayer& v) {
  json_io::RequireObject(j);
  Get(j, "level", v.level);
  reward_json::Get(j, "reward", v.reward);
  reward_json::Get(j, "premiumReward", v.premiumReward);
}

void to_json(nlohmann::json& j, const OnlineRewardLayer& v) {
  j = nlohmann::json::object();
  j["onlineRewardId"] = v.onlineRewardId;
  reward_json::Put(j, "rewards", v.rewards);
}

void from_json(const nlohmann::json& j, OnlineRewardLayer& v) {
  json_io::RequireObject(j);
  Get(j, "onlineRewardId", v.onlineRewardId);
  reward_json::Get(j, "rewards", v.rewards);
}

void to_json(nlohmann::json& j, const LayerDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["groupId"] = v.groupId;
  j["requireValue"] = v.requireValue;
  j["onlineRewardLinkedLayer"] = v.onlineRewardLinkedLayer;
  Put(j, "onlineRewards", v.onlineRewards);
  Put(j, "chests", v.chests);
  Put(j, "questGroups", v.questGroups);
  Put(j, "shops", v.shops);
  Put(j, "iapPackageGroups", v.iapPackageGroups);
  j["arenaLinkedLayer"] = v.arenaLinkedLayer;
  Put(j, "battlePassLevels", v.battlePassLevels);
}

void from_json(const nlohmann::json& j, LayerDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "groupId", v.groupId);
  Get(j, "requireValue", v.requireValue);
  Get(j, "onlineRewardLinkedLayer", v.onlineRewardLinkedLayer);
  Get(j, "onlineRewards", v.onlineRewards);
  Get(j, "chests", v.chests);
  Get(j, "questGroups", v.questGroups);
  Get(j, "shops", v.shops);
  Get(j, "iapPackageGroups", v.iapPackageGroups);
  Get(j, "arenaLinkedLayer", v.arenaLinkedLayer);
  Get(j, "battlePassLevels", v.battlePassLevels);
}

}  // namespace zelko
