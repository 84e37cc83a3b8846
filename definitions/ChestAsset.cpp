/*
 * Finds chests and decides which content applies to one of them: the entry for it in the active
 * layer, or its own. A layer takes effect only when both the asset and the chest have layerEnabled
 * on. Contents are returned as shared pointers, so changing one changes the stored chest or layer.
 */
#include "definitions/ChestAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "platform/Asset.h"

namespace zelko {

namespace {

platform::AssetTypeRegistrar<ChestAsset> registrar("ChestAsset");

// Chest entries of rewards show their chest through this lookup.
[[maybe_unused]] const bool chestLookupInstalled = [] {
  // Installed during static initialization; the lambda asks for the asset at each call, so later
  // changes to a chest show up.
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
  // Null rewards stay in place as nulls, so positions match the source.
  for (const auto& reward : currencies) copy->currencies.push_back(reward ? CloneOf(*reward) : nullptr);
  for (const auto& reward : items) copy->items.push_back(reward ? CloneOf(*reward) : nullptr);
  return copy;
}

ZELKO_JSON_DEFINE(ChestContent)
ZELKO_JSON_DEFINE(ChestDetail)

std::shared_ptr<ChestDetail> ChestAsset::Find(int32_t id) const {
  return data_detail::FirstById(chests, id);
}

std::shared_ptr<ChestContent> ChestAsset::GetActualChestContent(const ChestDetail& chest) const {
  // A layer without an entry for this chest also falls through to the chest's own content.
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

ZELKO_JSON_DEFINE(ChestAsset)

}  // namespace zelko
