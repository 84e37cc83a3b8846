#pragma once
// In-game shops: shop kinds, shops (the groups) and the offers they sell for a price in one currency.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/Currency.h"
#include "definitions/EngineRefs.h"

namespace zelko {

class LayerDetail;
class ShopLayer;

enum class ShopItemType : int32_t { All = 0, Currency = 1, Item = 2, Chest = 3, Random = 4 };
enum class ShopType : int32_t { List = 0, Slot = 1 };
enum class ShopItemKind : int32_t { One = 0, Many = 1 };

// A price in one currency. Spin wheels and lucky boxes use it too.
class PriceConfig {
 public:
  int32_t currencyId = -1;
  int64_t value = 10;

  PriceConfig() = default;
  PriceConfig(int32_t currencyId_, int64_t value_) : currencyId(currencyId_), value(value_) {}

  // Looked up once found; a miss is asked again on the next read.
  std::shared_ptr<CurrencyDefinition> Currency() const;
  // Empty when the currency does not exist.
  std::string CurrencyName() const;
  // "<currency name> - <value>".
  std::string ToString() const;

  template <class V>
  void Fields(V& v) {
    v("currencyId", currencyId);
    v("value", value);
  }

 private:
  mutable std::shared_ptr<CurrencyDefinition> currency_;
};

// Same currency; the value multiplied in single precision and rounded half to even.
PriceConfig operator*(const PriceConfig& price, float multiply);

ZELKO_JSON(PriceConfig)

class ShopDefinition : public BaseDefinition {
 public:
  ShopItemType type = ShopItemType::All;
  int32_t itemDefinitionId = 0;

  ShopDefinition() = default;
  explicit ShopDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ShopDefinition(ShopItemType type_, std::string name) : BaseDefinition(std::move(name)), type(type_) {}
  ZELKO_CLONE_DATA(ShopDefinition)

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("type", type);
    v("itemDefinitionId", itemDefinitionId);
  }
};

ZELKO_JSON(ShopDefinition)

class ShopRotateConfig {
 public:
  bool enabled = false;
  // Offers shown per rotation of a List shop; 0 or less shows every offer.
  int32_t maxSlot = 6;
  // Minutes between rotations.
  int32_t period = 1;

  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("maxSlot", maxSlot);
    v("period", period);
  }
};

ZELKO_JSON(ShopRotateConfig)

class ShopDetail : public BaseDetail<ShopDefinition> {
 public:
  std::string displayName;
  ShopRotateConfig refreshConfig;
  ShopType type = ShopType::List;
  PrefabRef prefab;
  bool activeOnLoad = true;
  bool replacePrefab = false;
  bool layerEnabled = false;
  bool sync = false;
  bool removeItemOutStock = false;

  ShopDetail() = default;
  explicit ShopDetail(const ShopDefinition& definition) : BaseDetail(definition), displayName(definition.name) {}
  ZELKO_CLONE_DATA(ShopDetail)

  std::shared_ptr<ShopDefinition> GetDefinition(int32_t definitionId) const override;
  // The kind's type; All when the kind does not exist.
  ShopItemType ItemType() const;
  // The kind's name; the shop's own name when the kind does not exist.
  std::string ToString() const override;

  template <class V>
  void Fields(V& v) {
    BaseDetail<ShopDefinition>::Fields(v);
    v("displayName", displayName);
    v("refreshConfig", refreshConfig);
    v("type", type);
    v("prefab", prefab);
    v("activeOnLoad", activeOnLoad);
    v("replacePrefab", replacePrefab);
    v("layerEnabled", layerEnabled);
    v("sync", sync);
    v("removeItemOutStock", removeItemOutStock);
  }
};

ZELKO_JSON(ShopDetail)

class ShopItemDetail : public BaseData {
 public:
  int32_t shopId = 0;
  SpriteRef icon;
  int32_t filteredId = -1;
  // A currency id, item id, chest id or random table id, by `type`.
  int32_t contentId = -1;
  int32_t contentValue = 1;
  // Stock; -1 is unlimited.
  int32_t quantity = -1;
  int32_t slot = -1;
  PrefabRef prefab;
  ShopItemKind kind = ShopItemKind::Many;
  ShopItemType type = ShopItemType::All;
  PriceConfig price;
  std::string trackingId;

  ShopItemDetail() = default;
  explicit ShopItemDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(ShopItemDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("shopId", shopId);
    v("icon", icon);
    v("filteredId", filteredId);
    v("contentId", contentId);
    v("contentValue", contentValue);
    v("quantity", quantity);
    v("slot", slot);
    v("prefab", prefab);
    v("kind", kind);
    v("type", type);
    v("price", price);
    v("trackingId", trackingId);
  }
};

ZELKO_JSON(ShopItemDetail)

class ShopAsset : public BaseGroupAsset<ShopAsset, ShopItemDetail, ShopDetail> {
 public:
  std::vector<std::shared_ptr<ShopDefinition>> shopDefinitions;
  bool layerEnabled = false;
  int32_t layerGroupId = -1;

  int32_t GetGroupId(const ShopItemDetail& data) const override { return data.shopId; }

  std::vector<DataPtr> Items() const { return Datas(); }
  std::vector<GroupPtr> Shops() const { return Groups(); }

  std::shared_ptr<ShopDefinition> FindShopDefinition(int32_t id) const;
  std::shared_ptr<ShopDefinition> FindShopDefinition(const std::string& name) const;
  DataPtr FindItem(int32_t detailId) const { return Find(detailId); }
  GroupPtr FindShop(int32_t shopDetailId) const { return FindGroup(shopDetailId); }
  // The first shop of that kind.
  GroupPtr FindShop(const ShopDefinition& definition) const;

  void AddItem(const DataPtr& item) { Add(item); }
  void RemoveItem(const DataPtr& item) { Remove(item); }
  void AddShop(const GroupPtr& shop) { AddGroup(shop); }
  // The shop with its offers, and its kind.
  void RemoveShop(const ShopDetail& shop);
  // The shop of that kind, then the kind.
  void RemoveShop(const ShopDefinition& definition);

  std::shared_ptr<LayerDetail> GetLayerById(int32_t layerId) const;
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // Null for no layer or a shop that does not take layers; else the layer's first entry for the shop.
  std::shared_ptr<ShopLayer> GetShopLayer(const std::shared_ptr<LayerDetail>& layer, const ShopDetail& shop) const;

  template <class V>
  void Fields(V& v) {
    BaseGroupAsset::Fields(v);
    v("shopDefinitions", shopDefinitions);
    v("layerEnabled", layerEnabled);
    v("layerGroupId", layerGroupId);
  }
};

ZELKO_JSON(ShopAsset)

}  // namespace zelko
