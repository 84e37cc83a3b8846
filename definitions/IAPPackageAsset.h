/*
 * Defines the records for packages, groups and triggers, and the asset that holds them. A package
 * names its group by id and the group keeps no list of its packages, so moving a package means
 * changing its groupId. Conditions hold no player data: the caller fetches the value and passes it
 * to Compare. Layer lookups start from the asset's layerEnabled and layerGroupId, so these must be
 * loaded before any of them is called.
 */
#pragma once
// Store packages sold for real money or given free, in package groups, and the purchase triggers that
// decide when a targeted offer is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Ids.h"
#include "core/util/Record.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/CompareFunc.h"
#include "definitions/EngineRefs.h"
#include "definitions/PeriodConfig.h"
#include "definitions/Reward.h"

namespace zelko {

// Declared only, because a shared_ptr in a signature does not need the full type; code that looks
// inside the results must include the defining headers.
class LayerDetail;
class IAPPackageGroupLayer;

// The kind of store product.
enum class ProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class TriggerType : int32_t { AllConditionsMatched = 0, AnyConditionMatched = 1 };

class IAPPackage : public BaseData {
 public:
  // The only tie between a package and its group; the asset passes it on through GetGroupId.
  int32_t groupId = 0;
  std::string productId;
  float effectiveValue = 0;
  SpriteRef icon;
  std::string displayName;
  std::string description;
  PrefabRef customPrefab;
  ProductType type = ProductType::Consumable;
  // Purchases available; -1 unlimited, 0 out of stock.
  int32_t quantity = -1;
  bool activeOnLoad = true;
  bool free = false;
  bool promotedOnActive = false;
  bool randomOnActive = false;
  bool showAlways = false;
  // A second product id for the same package, which Find accepts as well as productId. It should
  // be unique across the list, since the earlier package wins when two match.
  std::string promotionProductId;
  std::string promotionTitle;
  std::string promotionDescription;
  SpriteRef promotionIcon;
  // Minutes.
  int32_t promotionDuration = 300;
  SpriteRef decorBackground;
  std::string decorContent;
  int32_t saleOff = 0;
  bool useMultiRewards = false;
  // Starts with one reward of its own, so rewards[0] exists in a new package; code that replaces
  // the list cannot count on that.
  std::vector<std::shared_ptr<RewardDetail>> rewards{std::make_shared<RewardDetail>("")};
  std::string trackingId;

  IAPPackage() = default;
  IAPPackage(std::string name, int32_t groupId_) : BaseData(std::move(name)), groupId(groupId_) {}
  ZELKO_CLONE_DATA(IAPPackage)

  // "<name> - <productId>".
  std::string ToString() const override { return name + " - " + productId; }

  // A member left out here is not seen by visitors, so a new one needs its line too.
  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("groupId", groupId);
    v("productId", productId);
    v("effectiveValue", effectiveValue);
    v("icon", icon);
    v("displayName", displayName);
    v("description", description);
    v("customPrefab", customPrefab);
    v("type", type);
    v("quantity", quantity);
    v("activeOnLoad", activeOnLoad);
    v("free", free);
    v("promotedOnActive", promotedOnActive);
    v("randomOnActive", randomOnActive);
    v("showAlways", showAlways);
    v("promotionProductId", promotionProductId);
    v("promotionTitle", promotionTitle);
    v("promotionDescription", promotionDescription);
    v("promotionIcon", promotionIcon);
    v("promotionDuration", promotionDuration);
    v("decorBackground", decorBackground);
    v("decorContent", decorContent);
    v("saleOff", saleOff);
    v("useMultiRewards", useMultiRewards);
    v("rewards", rewards);
    v("trackingId", trackingId);
  }
};

ZELKO_JSON(IAPPackage)

class RefreshConfig {
 public:
  bool enabled = false;
  LimitConfig limit;
  PeriodConfig period;

  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("limit", limit);
    v("period", period);
  }
};

ZELKO_JSON(RefreshConfig)

class IAPPackageGroup : public BaseData {
 public:
  bool x2FirstBuy = false;
  // Held by value, so a group has these settings even when refreshing is off; `enabled` inside it
  // is the switch.
  RefreshConfig refreshConfig;
  // Separate from the asset's flag of the same name; the asset's layer lookups do not read this
  // one.
  bool layerEnabled = false;
  bool sync = false;

  IAPPackageGroup() = default;
  explicit IAPPackageGroup(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(IAPPackageGroup)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("x2FirstBuy", x2FirstBuy);
    v("refreshConfig", refreshConfig);
    v("layerEnabled", layerEnabled);
    v("sync", sync);
  }
};

ZELKO_JSON(IAPPackageGroup)

// A comparison of one player value (`contentId` names it) with `value`.
class ComparableValueInt {
 public:
  // Compare does not look at this: the caller must find the value it names and pass that in.
  int32_t contentId = -1;
  // With the defaults, Equal and 0, an unedited comparison accepts only a player value of 0.
  CompareFunc compareType = CompareFunc::Equal;
  int32_t value = 0;

  // Allows deletion through a pointer to this type. Compare and Fields are not virtual, so a
  // derived class's own Fields is reached only through the derived type.
  virtual ~ComparableValueInt() = default;
  // `statvalue` against `value`; None (and any unknown comparison) accepts everything.
  bool Compare(int32_t statvalue) const;

  template <class V>
  void Fields(V& v) {
    v("contentId", contentId);
    v("compareType", compareType);
    v("value", value);
  }
};

ZELKO_JSON(ComparableValueInt)

class IAPTriggerCondition : public ComparableValueInt {
 public:
  // What `contentId` names: a player stat, or a currency.
  enum class Scope : int32_t { UserStat = 0, UserCurrency = 1 };

  // Compare ignores this too, so the caller has to read it first to know where to look `contentId`
  // up. The same id can mean a stat in one condition and a currency in another.
  Scope scope = Scope::UserStat;

  template <class V>
  void Fields(V& v) {
    // Visits contentId, compareType and value before scope, all on one level.
    ComparableValueInt::Fields(v);
    v("scope", scope);
  }
};

ZELKO_JSON(IAPTriggerCondition)

// Packages offered to players whose stats pass every comparison of `userStats`.
class IAPTriggerTargetedContent : public Cloneable {
 public:
  // Declared here because the class derives from Cloneable and not BaseData, which is also why
  // Fields lists it and calls no base.
  std::string name;
  // Elements are stored by value as the base type, so an IAPTriggerCondition added here would be
  // cut down to its comparison and lose its scope.
  std::vector<ComparableValueInt> userStats;
  std::vector<std::shared_ptr<IAPPackageId>> contents;

  IAPTriggerTargetedContent() = default;
  explicit IAPTriggerTargetedContent(std::string name_) : name(std::move(name_)) {}
  ZELKO_CLONE_VALUE(IAPTriggerTargetedContent)

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("userStats", userStats);
    v("contents", contents);
  }
};

ZELKO_JSON(IAPTriggerTargetedContent)

class IAPTrigger : public BaseData {
 public:
  int32_t locationId = -1;
  // Occurrences of the trigger's actions needed before it fires.
  int32_t frequences = 1;
  // Times it may fire in one session.
  int32_t sessionEvent = 1;
  TriggerType triggerType = TriggerType::AllConditionsMatched;
  bool userTargeted = false;
  // Visited along with targetedContents whatever userTargeted says, so switching that flag
  // discards neither list.
  std::vector<std::shared_ptr<IAPPackageId>> nonTargetedPackageIds;
  std::vector<std::shared_ptr<IAPTriggerTargetedContent>> targetedContents;
  // Unlike the userStats of a targeted content, these carry a scope and can therefore test
  // currencies as well as stats.
  std::vector<IAPTriggerCondition> conditions;
  std::vector<ActionId> actions;

  IAPTrigger() = default;
  explicit IAPTrigger(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(IAPTrigger)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("locationId", locationId);
    v("frequences", frequences);
    v("sessionEvent", sessionEvent);
    v("triggerType", triggerType);
    v("userTargeted", userTargeted);
    v("nonTargetedPackageIds", nonTargetedPackageIds);
    v("targetedContents", targetedContents);
    v("conditions", conditions);
    v("actions", actions);
  }
};

ZELKO_JSON(IAPTrigger)

class IAPPackageAsset : public BaseGroupAsset<IAPPackageAsset, IAPPackage, IAPPackageGroup> {
 public:
  // While this is false GetActiveLayer returns null, whatever layerGroupId holds.
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  std::vector<std::shared_ptr<IAPTrigger>> triggers;

  // Lets the base class, written for any data type, learn which group a package is in.
  int32_t GetGroupId(const IAPPackage& data) const override { return data.groupId; }
  // Returned by value, so adding or removing entries in the result leaves the asset's own list as
  // it was.
  std::vector<DataPtr> Packages() const { return Datas(); }

  using BaseGroupAsset::Find;
  // The first package, in list order, whose productId or promotionProductId is the text.
  DataPtr Find(const std::string& productId) const;

  // Searches with the asset's layerGroupId. GetIAPGroupLayer uses it for both the first layer and
  // the linked one, so a link is looked up in the same layer group.
  std::shared_ptr<LayerDetail> GetLayerById(int32_t layerId) const;
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // The group's entry in layer `layerId`, following the entry's link to another layer once.
  std::shared_ptr<IAPPackageGroupLayer> GetIAPGroupLayer(int32_t layerId, int32_t groupId) const;

  template <class V>
  void Fields(V& v) {
    // The package list is a member of the base, so without this call visitors would see the
    // triggers and layer settings but no packages.
    BaseGroupAsset::Fields(v);
    v("layerEnabled", layerEnabled);
    v("layerGroupId", layerGroupId);
    v("triggers", triggers);
  }
};

ZELKO_JSON(IAPPackageAsset)

}  // namespace zelko
