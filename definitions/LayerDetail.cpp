/*
 * Builds layer entries from existing chests, quests, shops, packages, battle pass levels and
 * online rewards. An entry keeps the source's id or level number and its own copies of the rewards
 * or offers, so editing the entry leaves the source unchanged. Group entries are assembled from
 * the entries of their members. Links back to a stat or package are stored as ids and resolved
 * through the owning asset when asked for.
 */
#include "definitions/LayerDetail.h"

#include "definitions/BattlePassLevel.h"
#include "core/util/RecordJson.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/OnlineRewardAsset.h"
#include "definitions/QuestAsset.h"
#include "definitions/UserPropertyAsset.h"

namespace zelko {

// The assignment in the body replaces the id set up by BaseData, so a stat with id 7 gives a group
// whose id and statId are both 7. LayerAsset::DeleteGroup relies on this.
LayerGroup::LayerGroup(const zelko::StatDefinition& stat) : BaseData(stat.name), statId(stat.id) { id = stat.id; }

std::shared_ptr<zelko::StatDefinition> LayerGroup::StatDefinition() const {
  // A miss is searched again on the next call; after a hit, changing statId no longer alters the
  // result.
  if (!statDefinition_) statDefinition_ = UserPropertyAsset::Ins()->FindStat(statId);
  return statDefinition_;
}

ZELKO_JSON_DEFINE(LayerGroup)

ChestLayer::ChestLayer(const ChestDetail& chest)
    : chestId(chest.id), content(chest.content ? chest.content->Clone() : std::make_shared<ChestContent>()) {}

QuestLayer::QuestLayer(const QuestDetail& quest)
    : name(quest.name), questId(quest.id), reward(reward_json::CloneReward(quest.reward)) {}

// Null quests are skipped, so {A, null, B} gives two entries and positions need not match those in
// `groupQuests`.
QuestGroupLayer::QuestGroupLayer(const QuestGroupDetail& group,
                                 const std::vector<std::shared_ptr<QuestDetail>>& groupQuests)
    : name(group.name), groupId(group.id) {
  for (const auto& quest : groupQuests)
    if (quest) quests.push_back(std::make_shared<QuestLayer>(*quest));
}

ShopLayer::ShopLayer(const ShopDetail& shop, const std::vector<std::shared_ptr<ShopItemDetail>>& items)
    : name(shop.name), shopId(shop.id) {
  // Offers are cloned because the layer would otherwise share them with the shop, and an edit in
  // one would show in the other.
  for (const auto& item : items)
    if (item) shopItems.push_back(CloneOf(*item));
}

IAPPackageLayer::IAPPackageLayer(const zelko::IAPPackage& package)
    : name(package.name), iapPackageId(package.id), rewards(reward_json::CloneAll(package.rewards)) {}

std::shared_ptr<zelko::IAPPackage> IAPPackageLayer::IAPPackage() const {
  // Kept only when found, so a call made before the package exists does not fix the result at
  // null.
  if (!package_) package_ = IAPPackageAsset::Ins()->Find(iapPackageId);
  return package_;
}

// iapLinkedLayer keeps its default of -1, so a new entry starts with its own packages and no link
// to another layer.
IAPPackageGroupLayer::IAPPackageGroupLayer(const IAPPackageGroup& group,
                                           const std::vector<std::shared_ptr<zelko::IAPPackage>>& groupPackages)
    : name(group.name), groupId(group.id) {
  for (const auto& package : groupPackages)
    if (package) packages.push_back(std::make_shared<IAPPackageLayer>(*package));
}

// The free and premium rewards are cloned separately, so either can be changed alone.
BattlePassLevelLayer::BattlePassLevelLayer(const BattlePassLevel& passLevel)
    : level(passLevel.level),
      reward(reward_json::CloneReward(passLevel.reward)),
      premiumReward(reward_json::CloneReward(passLevel.premiumReward)) {}

OnlineRewardLayer::OnlineRewardLayer(const OnlineRewardDetail& step)
    : onlineRewardId(step.id), rewards(reward_json::CloneAll(step.rewards)) {}

ZELKO_JSON_DEFINE(ChestLayer)
ZELKO_JSON_DEFINE(QuestLayer)
ZELKO_JSON_DEFINE(QuestGroupLayer)
ZELKO_JSON_DEFINE(ShopLayer)
ZELKO_JSON_DEFINE(IAPPackageLayer)
ZELKO_JSON_DEFINE(IAPPackageGroupLayer)
ZELKO_JSON_DEFINE(BattlePassLevelLayer)
ZELKO_JSON_DEFINE(OnlineRewardLayer)
ZELKO_JSON_DEFINE(LayerDetail)

}  // namespace zelko
