/*
 * Turns the ids held by shop records into the records they name, scales prices and edits the shop
 * lists. A price gets its currency through GameDefinitionAsset and a shop gets its kind through
 * ShopAsset, so both instances must exist before these reads. When the record is missing, the name
 * and type readers fall back to a default. Removal touches two lists, the groups and
 * shopDefinitions, which are tied together by definitionId.
 */
#include "definitions/ShopAsset.h"

#include <cmath>
#include <limits>

#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/LayerAsset.h"
#include "definitions/LayerHelper.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {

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
  // 5 times 0.5 is 2.5 and gives 2, while 7 times 0.5 is 3.5 and gives 4. The conversion to float
  // already drops digits above 2^24, so a price of 16777217 counts as 16777216.
  const float product = static_cast<float>(price.value) * multiply;
  // nearbyint rounds halves to even under the default rounding mode.
  const double rounded = std::nearbyint(static_cast<double>(product));
  int64_t value = 0;
  // NaN, as from 0 times infinity, fails both range comparisons below and would reach the integer
  // cast, which is undefined for it.
  if (std::isnan(rounded)) {
    platform::Log::Error("PriceConfig: " + std::to_string(price.value) + " * " + std::to_string(multiply) +
                         " is not a number; the price is 0");
  } else if (rounded >= 9223372036854775807.0) {
    // As a double the literal is 2^63, one above the largest int64_t, so a result equal to it has
    // to be capped too.
    value = std::numeric_limits<int64_t>::max();
  } else if (rounded <= -9223372036854775808.0) {
    value = std::numeric_limits<int64_t>::min();
  } else {
    value = static_cast<int64_t>(rounded);
  }
  return PriceConfig(price.currencyId, value);
}

ZELKO_JSON_DEFINE(PriceConfig)
ZELKO_JSON_DEFINE(ShopDefinition)
ZELKO_JSON_DEFINE(ShopRotateConfig)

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

ZELKO_JSON_DEFINE(ShopDetail)
ZELKO_JSON_DEFINE(ShopItemDetail)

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
  // A kind without a shop is still removed below; with several shops of the kind, this takes the
  // first in list order.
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
  // Entries are matched by the shop's own id, not its kind's, and null entries are skipped.
  if (!layer || !shop.layerEnabled) return nullptr;
  for (const auto& entry : layer->shops)
    if (entry && entry->shopId == shop.id) return entry;
  return nullptr;
}

ZELKO_JSON_DEFINE(ShopAsset)

}  // namespace zelko
