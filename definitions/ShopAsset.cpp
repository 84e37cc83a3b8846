#include "definitions/ShopAsset.h"

#include <cmath>
#include <limits>

#include "definitions/DataJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/LayerAsset.h"
#include "definitions/LayerHelper.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {
platform::AssetTypeRegistrar<ShopAsset> registrar("ShopAsset");
}  // namespace

std::shared_ptr<CurrencyDefinition> PriceConfig::Currency() const {
  if (!currency_) currency_ = GameDefinitionAsset::Ins()->FindCurrency(currencyId);
  return currency_;
}

std::string PriceConfig::CurrencyName() const {
  auto currency = Currency();
  return currency ? currency->name : std::string();
}

std::string PriceConfig::ToString() const { return CurrencyName() + " - " + std::to_string(value); }

PriceConfig operator*(const PriceConfig& price, float multiply) {
  const float product = static_cast<float>(price.value) * multiply;
  // nearbyint rounds halves to even under the default rounding mode.
  const double rounded = std::nearbyint(static_cast<double>(product));
  int64_t value = 0;
  if (std::isnan(rounded)) {
    platform::Log::Error("PriceConfig: " + std::to_string(price.value) + " * " + std::to_string(multiply) +
                         " is not a number; the price is 0");
  } else if (rounded >= 9223372036854775807.0) {
    value = std::numeric_limits<int64_t>::max();
  } else if (rounded <= -9223372036854775808.0) {
    value = std::numeric_limits<int64_t>::min();
  } else {
    value = static_cast<int64_t>(rounded);
  }
  return PriceConfig(price.currencyId, value);
}

void to_json(nlohmann::json& j, const PriceConfig& v) {
  j = nlohmann::json::object();
  j["currencyId"] = v.currencyId;
  j["value"] = v.value;
}

void from_json(const nlohmann::json& j, PriceConfig& v) {
  json_io::RequireObject(j);
  Get(j, "currencyId", v.currencyId);
  Get(j, "value", v.value);
}

void to_json(nlohmann::json& j, const ShopDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  Put(j, "type", v.type);
  j["itemDefinitionId"] = v.itemDefinitionId;
}

void from_json(const nlohmann::json& j, ShopDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "type", v.type);
  Get(j, "itemDefinitionId", v.itemDefinitionId);
}

void to_json(nlohmann::json& j, const ShopRotateConfig& v) {
  j = nlohmann::json::object();
  j["enabled"] = v.enabled;
  j["maxSlot"] = v.maxSlot;
  j["period"] = v.period;
}

void from_json(const nlohmann::json& j, ShopRotateConfig& v) {
  json_io::RequireObject(j);
  Get(j, "enabled", v.enabled);
  Get(j, "maxSlot", v.maxSlot);
  Get(j, "period", v.period);
}

std::shared_ptr<ShopDefinition> ShopDetail::GetDefinition(int32_t id) const {
  return ShopAsset::Ins()->FindShopDefinition(id);
}

ShopItemType ShopDetail::ItemType() const {
  auto definition = Definition();
  return definition ? definition->type : ShopItemType::All;
}

std::string ShopDetail::ToString() const {
  auto definition = Definition();
  return definition ? definition->name : name;
}

void to_json(nlohmann::json& j, const ShopDetail& v) {
  to_json(j, static_cast<const BaseDetail<ShopDefinition>&>(v));
  j["displayName"] = v.displayName;
  Put(j, "refreshConfig", v.refreshConfig);
  Put(j, "type", v.type);
  Put(j, "prefab", v.prefab);
  j["activeOnLoad"] = v.activeOnLoad;
  j["replacePrefab"] = v.replacePrefab;
  j["layerEnabled"] = v.layerEnabled;
  j["sync"] = v.sync;
  j["removeItemOutStock"] = v.removeItemOutStock;
}

void from_json(const nlohmann::json& j, ShopDetail& v) {
  from_json(j, static_cast<BaseDetail<ShopDefinition>&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "refreshConfig", v.refreshConfig);
  Get(j, "type", v.type);
  Get(j, "prefab", v.prefab);
  Get(j, "activeOnLoad", v.activeOnLoad);
  Get(j, "replacePrefab", v.replacePrefab);
  Get(j, "layerEnabled", v.layerEnabled);
  Get(j, "sync", v.sync);
  Get(j, "removeItemOutStock", v.removeItemOutStock);
}

void to_json(nlohmann::json& j, const ShopItemDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["shopId"] = v.shopId;
  Put(j, "icon", v.icon);
  j["filteredId"] = v.filteredId;
  j["contentId"] = v.contentId;
  j["contentValue"] = v.contentValue;
  j["quantity"] = v.quantity;
  j["slot"] = v.slot;
  Put(j, "prefab", v.prefab);
  Put(j, "kind", v.kind);
  Put(j, "type", v.type);
  Put(j, "price", v.price);
  j["trackingId"] = v.trackingId;
}

void from_json(const nlohmann::json& j, ShopItemDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "shopId", v.shopId);
  Get(j, "icon", v.icon);
  Get(j, "filteredId", v.filteredId);
  Get(j, "contentId", v.contentId);
  Get(j, "contentValue", v.contentValue);
  Get(j, "quantity", v.quantity);
  Get(j, "slot", v.slot);
  Get(j, "prefab", v.prefab);
  Get(j, "kind", v.kind);
  Get(j, "type", v.type);
  Get(j, "price", v.price);
  Get(j, "trackingId", v.trackingId);
}

std::shared_ptr<ShopDefinition> ShopAsset::FindShopDefinition(int32_t id) const {
  return data_detail::FirstById(shopDefinitions, id);
}

std::shared_ptr<ShopDefinition> ShopAsset::FindShopDefinition(const std::string& name) const {
  return data_detail::FirstByName(shopDefinitions, name);
}

ShopAsset::GroupPtr ShopAsset::FindShop(const ShopDefinition& definition) const {
  for (const auto& shop : groups)
    if (shop->definitionId == definition.id) return shop;
  return nullptr;
}

void ShopAsset::RemoveShop(const ShopDetail& shop) {
  // Both ids first: `shop` may be the record that is about to go.
  const int32_t shopId = shop.id;
  const int32_t definitionId = shop.definitionId;
  RemoveGroup(shopId);
  auto it = std::find_if(shopDefinitions.begin(), shopDefinitions.end(),
                         [&](const auto& d) { return d->id == definitionId; });
  if (it != shopDefinitions.end()) shopDefinitions.erase(it);
}

void ShopAsset::RemoveShop(const ShopDefinition& definition) {
  const int32_t definitionId = definition.id;
  if (GroupPtr shop = FindShop(definition)) RemoveGroup(shop->id);
  auto it = std::find_if(shopDefinitions.begin(), shopDefinitions.end(),
                         [&](const auto& d) { return d->id == definitionId; });
  if (it != shopDefinitions.end()) shopDefinitions.erase(it);
}

std::shared_ptr<LayerDetail> ShopAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> ShopAsset::GetActiveLayer() const {
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<ShopLayer> ShopAsset::GetShopLayer(const std::shared_ptr<LayerDetail>& layer,
                                                   const ShopDetail& shop) const {
  if (!layer || !shop.layerEnabled) return nullptr;
  for (const auto& entry : layer->shops)
    if (entry && entry->shopId == shop.id) return entry;
  return nullptr;
}

void to_json(nlohmann::json& j, const ShopAsset& v) {
  j = nlohmann::json::object();
  v.WriteGroups(j);
  Put(j, "shopDefinitions", v.shopDefinitions);
  j["layerEnabled"] = v.layerEnabled;
  j["layerGroupId"] = v.layerGroupId;
}

void from_json(const nlohmann::json& j, ShopAsset& v) {
  decltype(v.datas) datas;
  decltype(v.groups) groups;
  decltype(v.shopDefinitions) shopDefinitions;
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  const bool ok = json_io::ReadAsset(j, "ShopAsset", [&] {
    Get(j, "datas", datas);
    Get(j, "groups", groups);
    Get(j, "shopDefinitions", shopDefinitions);
    Get(j, "layerEnabled", layerEnabled);
    Get(j, "layerGroupId", layerGroupId);
  });
  if (ok) {
    v.datas = std::move(datas);
    v.groups = std::move(groups);
    v.shopDefinitions = std::move(shopDefinitions);
    v.layerEnabled = layerEnabled;
    v.layerGroupId = layerGroupId;
  }
  v.OnAfterDeserialize();
}

}  // namespace zelko
