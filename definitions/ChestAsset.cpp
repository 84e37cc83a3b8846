#include "definitions/ChestAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {

platform::AssetTypeRegistrar<ChestAsset> registrar("ChestAsset");

// Chest entries of rewards show their chest through this lookup.
[[maybe_unused]] const bool chestLookupInstalled = [] {
  ChestReward::SetChestLookup([](int32_t chestId) -> std::optional<ChestLook> {
    auto chest = ChestAsset::Ins()->Find(chestId);
    if (!chest) return std::nullopt;
    return ChestLook{chest->icon, chest->keyIcon, chest->displayName};
  });
  return true;
}();

}  // namespace

std::shared_ptr<ChestContent> ChestContent::Clone() const {
  auto copy = std::make_shared<ChestContent>();
  for (const auto& reward : currencies) copy->currencies.push_back(reward ? CloneOf(*reward) : nullptr);
  for (const auto& reward : items) copy->items.push_back(reward ? CloneOf(*reward) : nullptr);
  return copy;
}

void to_json(nlohmann::json& j, const ChestContent& v) {
  j = nlohmann::json::object();
  Put(j, "currencies", v.currencies);
  Put(j, "items", v.items);
}

void from_json(const nlohmann::json& j, ChestContent& v) {
  json_io::RequireObject(j);
  Get(j, "currencies", v.currencies);
  Get(j, "items", v.items);
}

void to_json(nlohmann::json& j, const ChestDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["displayName"] = v.displayName;
  Put(j, "icon", v.icon);
  Put(j, "keyIcon", v.keyIcon);
  Put(j, "content", v.content);
  j["layerEnabled"] = v.layerEnabled;
  j["trackingId"] = v.trackingId;
}

void from_json(const nlohmann::json& j, ChestDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "icon", v.icon);
  Get(j, "keyIcon", v.keyIcon);
  Get(j, "content", v.content);
  Get(j, "layerEnabled", v.layerEnabled);
  Get(j, "trackingId", v.trackingId);
}

std::shared_ptr<ChestDetail> ChestAsset::Find(int32_t id) const {
  return data_detail::FirstById(chests, id);
}

std::shared_ptr<ChestContent> ChestAsset::GetActualChestContent(const ChestDetail& chest) const {
  if (auto layer = GetActiveLayer())
    if (auto entry = GetChestLayer(layer, chest)) return entry->content;
  return chest.content;
}

std::shared_ptr<LayerDetail> ChestAsset::GetActiveLayer() const {
  if (!layerEnabled || layerGroupId == -1) return nullptr;
  return LayerHelper::GetActiveLayer(layerGroupId);
}

std::shared_ptr<ChestLayer> ChestAsset::GetChestLayer(const std::shared_ptr<LayerDetail>& layer,
                                                      const ChestDetail& chest) const {
  if (!layer || !chest.layerEnabled) return nullptr;
  for (const auto& entry : layer->chests)
    if (entry && entry->chestId == chest.id) return entry;
  return nullptr;
}

void to_json(nlohmann::json& j, const ChestAsset& v) {
  j = nlohmann::json::object();
  j["layerEnabled"] = v.layerEnabled;
  j["layerGroupId"] = v.layerGroupId;
  Put(j, "chests", v.chests);
}

void from_json(const nlohmann::json& j, ChestAsset& v) {
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  decltype(v.chests) chests;
  const bool ok = json_io::ReadAsset(j, "ChestAsset", [&] {
    Get(j, "layerEnabled", layerEnabled);
    Get(j, "layerGroupId", layerGroupId);
    Get(j, "chests", chests);
  });
  if (!ok) return;
  v.layerEnabled = layerEnabled;
  v.layerGroupId = layerGroupId;
  v.chests = std::move(chests);
}

}  // namespace zelko
