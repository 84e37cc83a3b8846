#pragma once
// The player's shops: one Shop per shop definition the player has, holding the offers (ShopItem) on
// sale and their remaining quantities. A rotating shop throws its offers away every period and draws
// new ones from its item definitions (or the active content layer's list); a shop shown from the
// start without rotation offers every item definition for good. The shop screen pays, lowers an
// offer's quantity and grants its content. Mirrored into the cloud document's "Shops".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/OrderedMap.h"
#include "definitions/ShopAsset.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/FirestoreUserData.h"
#include "player/KeyedList.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"
#include "player/SynchronizableTime.h"

namespace zelko {

class Shop;
class UIItemDetail;

class ShopItem {
 public:
  // Saved.
  int32_t detailId = 0;
  int32_t quantity = 0;    // how many more may be bought; -1 unlimited
  int32_t contentId = -1;  // a Random offer's drawn item; -1 takes the definition's

  // Raised by AddQuantity; the shop holding the offer listens.
  platform::Event<ShopItem&> OnUpdated;

  // For loading.
  ShopItem() = default;
  // Draws the item of a Random offer now.
  explicit ShopItem(const std::shared_ptr<ShopItemDetail>& detail);

  int32_t DetailId() const { return detailId; }
  int32_t Quantity() const { return quantity; }
  const std::shared_ptr<ShopItemDetail>& Detail() const { return detail_; }
  void set_Detail(std::shared_ptr<ShopItemDetail> detail) { detail_ = std::move(detail); }
  int32_t ContentValue() const { return detail_ ? detail_->contentValue : 0; }
  PriceConfig Price() const { return detail_ ? detail_->price : PriceConfig(); }
  int32_t ContentId() const;
  SpriteRef Icon() const;
  UIItemDetail* ItemPrefab() const;

  // For a Random definition, the item drawn from its random table (-1 when the draw gives nothing);
  // -1 for the other types.
  static int32_t GetContentId(const ShopItemDetail& detail);

  // Nothing for an unlimited offer; otherwise the quantity moves by `amount`, not below 0, and
  // OnUpdated is raised.
  void AddQuantity(int32_t amount);

  template <class V>
  void Fields(V& v) {
    v("detailId", detailId);
    v("quantity", quantity);
    v("contentId", contentId);
  }

 private:
  friend class Shop;
  std::shared_ptr<ShopItemDetail> detail_;
  // The handler of the shop holding the offer; 0 for none.
  platform::EventHandle shopHandler_ = 0;
};

ZELKO_JSON(ShopItem)

class Shop : public std::enable_shared_from_this<Shop> {
 public:
  using ItemPtr = std::shared_ptr<ShopItem>;

  // Saved.
  int32_t shopId = 0;
  SynchronizableTime refreshTime;  // when the next rotation is due
  OrderedMap<int32_t, ItemPtr> shopItems;  // by item definition id, in the order they were added
  int32_t layerId = -1;  // content layer the offers were drawn from; -1 the shop's own list

  // For loading.
  Shop() = default;
  explicit Shop(const ShopDetail& shopDetail);
  ~Shop();
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  int32_t Id() const { return shopId; }
  // Looked up on every use.
  std::shared_ptr<ShopDetail> Detail() const;
  ShopType Type() const;
  std::vector<ItemPtr> ShopItems() const;
  // Seconds from now (device clock) to the next rotation; negative when due.
  double LastSeconds() const;
  bool RefreshEnabled() const;
  bool Refreshing() const { return refreshing; }
  // Rotation on, due and not running: what the core handler's tick asks before DoRefreshAsync(false).
  bool CanRefresh() const;
  // An offer with stock above 0 for a price of 0.
  bool HaveFreeItem() const;

  // The rotation; runs on without being awaited. A failed wait for the next rotation time leaves the
  // shop as it was, and the next tick tries again.
  platform::Task<void> DoRefreshAsync(bool forced);
  // Draws new offers and sets the next rotation time; fails (the shop as it was) when that time could
  // not be set.
  platform::Task<void> DoRefresh();
  ItemPtr FindShopItem(int32_t detailId) const;
  // Stores the offer under its definition id and attaches the shop's handler to it, once.
  void Add(const ItemPtr& item);
  void Remove(const ItemPtr& item);
  // Notifies the shop's scope without marking dirty.
  void Notify();
  // Resolves the offers' definitions again and attaches them.
  void OnLoad();
  void OnShopItemUpdated(ShopItem& item);

  // Starts the server's timer of this shop (server dates); not awaited, the answer not used.
  void RegisterServerTimer();

  template <class V>
  void Fields(V& v) {
    v("shopId", shopId);
    v("refreshTime", refreshTime);
    v("shopItems", shopItems, KeyedList<&ShopItem::detailId>{});
    v("layerId", layerId);
  }

 private:
  void Attach(ShopItem& item);
  static void Detach(ShopItem& item);
  // The offers a rotation draws; `candidates` is taken apart.
  std::vector<std::shared_ptr<ShopItemDetail>> Draw(const ShopDetail& detail,
                                                    std::vector<std::shared_ptr<ShopItemDetail>> candidates) const;
  platform::Task<void> PushServerTimer(int32_t seconds);

  bool refreshing = false;
};

ZELKO_JSON(Shop)

class UserShop : public RemotableUserData<FirestoreUserData> {
 public:
  // Its name in the grant journal: a shop purchase's stock change is kept here with its grant.
  static constexpr const char* kStoreName = "UserShop";

  // Saved: by shop definition id, in the order they were made.
  OrderedMap<int32_t, std::shared_ptr<Shop>> shops;

  platform::Event<Shop&> OnShopRefresh;
  platform::Event<Shop&, ShopItem&> OnShopItemUpdated;
  platform::Event<Shop&, ShopItem&> OnShopItemRemoved;

  static UserShop* Ins() { return LocalData::Get<UserShop>(); }

  std::vector<std::shared_ptr<Shop>> Shops() const;
  std::shared_ptr<Shop> Find(int32_t shopId) const;
  // An empty list when there is no such shop.
  std::vector<Shop::ItemPtr> FindShopItems(int32_t shopId) const;

  // Every login pass: each rotating shop shown from the start is made when missing and rotated when due.
  void UpdateLogin();
  // After every login pass with remote storage on: synced shops missing from the document are written.
  void CorrectSyncShops();

  void NotifyShopRefresh(Shop& shop);
  void NotifyShopItemUpdated(Shop& shop, ShopItem& item);
  void NotifyShopItemRemoved(Shop& shop, ShopItem& item);

  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("shops", shops, KeyedList<&Shop::shopId>{});
  }
  void ToJson(nlohmann::json& out) const override { WriteSaved(out, *this); }
  void FromJson(const nlohmann::json& in) override { ReadSaved(in, *this); }

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  void CreateRemoteShop(const Shop& shop);
  void UpdateRemoteShopItem(const Shop& shop, const ShopItem& item);
  void RemoveRemoteShopItem(const Shop& shop, const ShopItem& item);
  // A new record of the definition, every item definition of the shop on offer.
  static std::shared_ptr<Shop> MakeFullShop(const ShopDetail& detail);
};

}  // namespace zelko
