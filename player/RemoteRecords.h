#pragma once
// The nested records of the player's cloud document. Every field is a document field of exactly the
// member's name; a date-time is a timestamp (FirestoreValue.h). The player-state classes fill them;
// reading one from a document is lenient: a bad field keeps its default and is logged with its path,
// and a map entry that is not a record is left out.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "player/FirestoreValue.h"

namespace zelko {

class Item;
class ChestKey;
class InStorePackage;
class InStorePackageGroup;

// The arena season.
struct RemoteArena {
  int32_t Season = 0;
  int32_t LeagueClaim = -1;
  bool Premium = false;
  int32_t Level = 0;
  int32_t Exp = 0;
  platform::DateTime NextRefreshTime;
  std::vector<int32_t> Claims;
  std::vector<int32_t> PremiumClaims;

  template <class V>
  void Fields(V& v) {
    v("Season", Season);
    v("LeagueClaim", LeagueClaim);
    v("Premium", Premium);
    v("Level", Level);
    v("Exp", Exp);
    v("NextRefreshTime", NextRefreshTime, FirestoreTimestamp{});
    v("Claims", Claims);
    v("PremiumClaims", PremiumClaims);
  }
};

ZELKO_JSON(RemoteArena)

// One offer of a rotating shop; `Id` is the shop item's definition id.
struct RemoteShopItem {
  int32_t Id = 0;
  int32_t Quantity = 0;
  int32_t ContentId = 0;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("Quantity", Quantity);
    v("ContentId", ContentId);
  }
};

ZELKO_JSON(RemoteShopItem)

// One rotating shop; `ShopItems` by the decimal text of each item's definition id.
struct RemoteShop {
  int32_t Id = 0;
  platform::DateTime NextRefreshTime;
  std::map<std::string, RemoteShopItem> ShopItems;
  int32_t LayerId = -1;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("NextRefreshTime", NextRefreshTime, FirestoreTimestamp{});
    v("ShopItems", ShopItems);
    v("LayerId", LayerId);
  }
};

ZELKO_JSON(RemoteShop)

struct RewardOnlineRewardData {
  int32_t Id = 0;
  int32_t RewardId = 0;
  bool Claimed = false;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("RewardId", RewardId);
    v("Claimed", Claimed);
  }
};

ZELKO_JSON(RewardOnlineRewardData)

// The online-time reward; `Datas` by the decimal text of each entry's id.
struct RemoteOnlineReward {
  int32_t LayerId = 0;
  platform::DateTime NextRefreshTime = platform::Calendar::Today();
  std::map<std::string, RewardOnlineRewardData> Datas;
  int32_t DurationTime = 0;

  template <class V>
  void Fields(V& v) {
    v("LayerId", LayerId);
    v("NextRefreshTime", NextRefreshTime, FirestoreTimestamp{});
    v("Datas", Datas);
    v("DurationTime", DurationTime);
  }
};

ZELKO_JSON(RemoteOnlineReward)

// One stat progress track.
struct RemoteProgressGroup {
  int32_t Id = 0;
  bool PremiumUnlocked = false;
  std::vector<int32_t> CanClaims;
  std::vector<int32_t> Claimeds;
  std::vector<int32_t> PremiumCanClaims;
  std::vector<int32_t> PremiumClaimeds;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("PremiumUnlocked", PremiumUnlocked);
    v("CanClaims", CanClaims);
    v("Claimeds", Claimeds);
    v("PremiumCanClaims", PremiumCanClaims);
    v("PremiumClaimeds", PremiumClaimeds);
  }
};

ZELKO_JSON(RemoteProgressGroup)

// One quest; `Id` is the quest's definition id.
struct RemoteQuest {
  int32_t Id = 0;
  bool Claimed = false;
  int64_t Progress = 0;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("Claimed", Claimed);
    v("Progress", Progress);
  }
};

ZELKO_JSON(RemoteQuest)

// One quest group; `Quests` by the decimal text of each quest's definition id.
struct RemoteQuestGroup {
  int32_t Id = 0;
  bool Completed = false;
  int32_t Point = 0;
  int32_t LayerId = 0;
  platform::DateTime NextRefreshTime;
  std::vector<int32_t> PointClaimeds;
  std::vector<int32_t> RemovedQuests;
  std::map<std::string, RemoteQuest> Quests;
  bool Removed = false;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("Completed", Completed);
    v("Point", Point);
    v("LayerId", LayerId);
    v("NextRefreshTime", NextRefreshTime, FirestoreTimestamp{});
    v("PointClaimeds", PointClaimeds);
    v("RemovedQuests", RemovedQuests);
    v("Quests", Quests);
    v("Removed", Removed);
  }
};

ZELKO_JSON(RemoteQuestGroup)

// One owned item: `Id` is the item's own random id, `Stats` stat id -> value as an integer.
struct RemoteItem {
  int32_t Id = 0;
  int32_t DetailId = 0;
  int64_t Amount = 0;
  bool Locked = false;
  std::map<int32_t, int32_t> Stats;

  RemoteItem() = default;
  RemoteItem(int32_t id, int32_t detailId, int64_t amount, bool locked, std::map<int32_t, int32_t> stats = {})
      : Id(id), DetailId(detailId), Amount(amount), Locked(locked), Stats(std::move(stats)) {}
  // Each stat value read as an integer.
  explicit RemoteItem(const Item& item);

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("DetailId", DetailId);
    v("Amount", Amount);
    v("Locked", Locked);
    v("Stats", Stats, IntMapConverter{});
  }
};

ZELKO_JSON(RemoteItem)

struct RemoteChestKey {
  int32_t ChestId = 0;
  int32_t Amount = 0;

  RemoteChestKey() = default;
  RemoteChestKey(int32_t chestId, int32_t amount) : ChestId(chestId), Amount(amount) {}
  explicit RemoteChestKey(const ChestKey& key);

  template <class V>
  void Fields(V& v) {
    v("ChestId", ChestId);
    v("Amount", Amount);
  }
};

ZELKO_JSON(RemoteChestKey)

// One package of an in-store package group; `Id` is the package's definition id.
struct RemoteInStorePackage {
  int32_t Id = 0;
  bool Active = false;
  int32_t Quantity = 0;
  int32_t PurchaseCount = 0;
  platform::DateTime PromotionEndTime;

  RemoteInStorePackage() = default;
  RemoteInStorePackage(int32_t id, bool active, int32_t quantity, int32_t purchaseCount,
                       platform::DateTime promotionEndTime)
      : Id(id), Active(active), Quantity(quantity), PurchaseCount(purchaseCount), PromotionEndTime(promotionEndTime) {}
  // Keyed by the package's definition id.
  explicit RemoteInStorePackage(const InStorePackage& package);

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("Active", Active);
    v("Quantity", Quantity);
    v("PurchaseCount", PurchaseCount);
    v("PromotionEndTime", PromotionEndTime, FirestoreTimestamp{});
  }
};

ZELKO_JSON(RemoteInStorePackage)

// One in-store package group; `Packages` by the decimal text of each package's definition id.
struct RemoteStore {
  int32_t Id = 0;
  int32_t LayerId = -1;
  platform::DateTime NextRefreshTime;
  std::map<std::string, RemoteInStorePackage> Packages;

  RemoteStore() = default;
  RemoteStore(int32_t id, int32_t layerId, platform::DateTime nextRefreshTime,
              std::map<std::string, RemoteInStorePackage> packages = {})
      : Id(id), LayerId(layerId), NextRefreshTime(nextRefreshTime), Packages(std::move(packages)) {}
  // Id, layer and refresh time of the group; the caller fills Packages.
  explicit RemoteStore(const InStorePackageGroup& group);

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("LayerId", LayerId);
    v("NextRefreshTime", NextRefreshTime, FirestoreTimestamp{});
    v("Packages", Packages);
  }
};

ZELKO_JSON(RemoteStore)

}  // namespace zelko
