#pragma once
// The player's record of one in-store package (`InStorePackage`: activation, stock, purchases,
// promotion and the rewards rolled for it) and of one package group (`InStorePackageGroup`: the layer
// it was last rebuilt under and when it is next due).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/LayerDetail.h"
#include "definitions/Reward.h"
#include "platform/DateTime.h"
#include "player/DataObject.h"
#include "player/SynchronizableTime.h"

namespace zelko {

class InStorePackageGroup;

class InStorePackage : public DataObject<IAPPackage> {
 public:
  // Saved (with id and detailId).
  bool active = false;
  // Device local time; a new record holds the start of yesterday.
  platform::DateTime promotionEndTime;
  // -1 unlimited.
  int32_t quantity = 0;
  int32_t purchaseCount = 0;
  // Copies of the rewards rolled for this record; empty when nothing was rolled.
  std::vector<std::shared_ptr<BaseReward>> rewards;

  // For loading.
  InStorePackage() = default;
  // Fresh stock and no purchase; switched on at once when the definition is active on load.
  explicit InStorePackage(const std::shared_ptr<IAPPackage>& package);

  std::shared_ptr<IAPPackage> GetDetail() const override;

  int32_t GroupId() const;
  int32_t Quantity() const { return quantity; }
  int32_t PurchaseCount() const { return purchaseCount; }
  float EffectiveValue() const;
  bool Active() const { return active; }
  platform::DateTime PromotionEndTime() const { return promotionEndTime; }
  bool Available() const { return active && quantity != 0; }
  bool OutStock() const { return quantity == 0; }
  std::string OriginProductId() const;
  // The product the purchase flow sells: the promotion's while in promotion.
  std::string AvailableProductId() const;
  bool InPromotion() const;
  // Negative once over.
  double PromotionLastSeconds() const;
  std::shared_ptr<InStorePackageGroup> Group() const;
  // What the package grants and shows: the rolled rewards, else the group's first bundle for it.
  std::shared_ptr<zelko::RewardDetail> RewardDetail() const;

  // True when it switched the record on (promotion started, rewards rolled).
  bool Activate();
  // One purchase: count + 1, stock - 1 when limited.
  void UpdateBuy();
  void UpdateMultiRewards();
  void RandomItemOnActive();
  // Rolls again, marks the store dirty and notifies the package's scope.
  void RefreshRewards();

  // The rewards keep their kind in the saved form.
  struct RewardList {
    nlohmann::json Write(const std::vector<std::shared_ptr<BaseReward>>& list) const;
    bool Read(const nlohmann::json& j, std::vector<std::shared_ptr<BaseReward>>& out, const json_io::Reader& at) const;
  };

  template <class V>
  void Fields(V& v) {
    DataObject<IAPPackage>::Fields(v);
    v("active", active);
    v("promotionEndTime", promotionEndTime, json_io::Ticks{});
    v("quantity", quantity);
    v("purchaseCount", purchaseCount);
    v("rewards", rewards, RewardList{});
  }

 private:
  mutable std::shared_ptr<InStorePackageGroup> _group;
  mutable std::shared_ptr<zelko::RewardDetail> _rewardDetail;
};

ZELKO_JSON(InStorePackage)

class InStorePackageGroup : public GroupObject<IAPPackageGroup> {
 public:
  // Saved (with id): the layer of the last rebuild (-1 none), and when the group is next due.
  int32_t layerId = -1;
  SynchronizableTime refreshTime;

  // For loading.
  InStorePackageGroup() = default;
  // Due at once.
  explicit InStorePackageGroup(const IAPPackageGroup& detail);

  std::shared_ptr<IAPPackageGroup> GetDetail() const override;
  // The definition's name; empty while it is missing.
  std::string ToString() const;

  bool Refreshable() const;
  // Seconds from now (device clock) to the refresh time.
  double LastSeconds() const;
  // The reward bundles of a package of this group under the group's layer.
  std::vector<std::shared_ptr<zelko::RewardDetail>> GetRewards(const IAPPackage& package) const;
  // Takes the layer active now.
  void UpdateLayer();

  template <class V>
  void Fields(V& v) {
    GroupObject<IAPPackageGroup>::Fields(v);
    v("layerId", layerId);
    v("refreshTime", refreshTime);
  }

 private:
  mutable std::shared_ptr<IAPPackageGroupLayer> groupLayer;
};

ZELKO_JSON(InStorePackageGroup)

}  // namespace zelko
