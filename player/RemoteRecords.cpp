/*
 * Defines the JSON support of the cloud records and builds some of them from live player objects
 * by copying field by field.
 */
#include "player/RemoteRecords.h"

#include "player/InStorePackage.h"
#include "player/Item.h"

namespace zelko {

ZELKO_JSON_DEFINE(RemoteArena)
ZELKO_JSON_DEFINE(RemoteShopItem)
ZELKO_JSON_DEFINE(RemoteShop)
ZELKO_JSON_DEFINE(RewardOnlineRewardData)
ZELKO_JSON_DEFINE(RemoteOnlineReward)
ZELKO_JSON_DEFINE(RemoteProgressGroup)
ZELKO_JSON_DEFINE(RemoteQuest)
ZELKO_JSON_DEFINE(RemoteQuestGroup)
ZELKO_JSON_DEFINE(RemoteItem)
ZELKO_JSON_DEFINE(RemoteChestKey)
ZELKO_JSON_DEFINE(RemoteInStorePackage)
ZELKO_JSON_DEFINE(RemoteStore)

RemoteItem::RemoteItem(const Item& item) : Id(item.id), DetailId(item.detailId), Amount(item.amount), Locked(item.locked) {
  // Amount keeps its 64 bits, but a stat is stored as a 32-bit integer, so whatever AsInt drops
  // can not be restored from the record.
  for (const auto& [statId, value] : item.stats) Stats[statId] = value.AsInt();
}

RemoteChestKey::RemoteChestKey(const ChestKey& key) : ChestId(key.chestId), Amount(key.amount) {}

RemoteInStorePackage::RemoteInStorePackage(const InStorePackage& package)
    : Id(package.detailId),
      Active(package.active),
      Quantity(package.quantity),
      PurchaseCount(package.purchaseCount),
      PromotionEndTime(package.promotionEndTime) {}

// The group's refreshTime is not itself a DateTime; LocalTime() gives the value that goes out as
// the timestamp.
RemoteStore::RemoteStore(const InStorePackageGroup& group)
    : Id(group.id), LayerId(group.layerId), NextRefreshTime(group.refreshTime.LocalTime()) {}

}  // namespace zelko
