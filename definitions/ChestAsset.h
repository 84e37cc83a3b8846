#pragma once
// Chests: bundles of currency and item rewards, opened on grant or kept as keys, whose content an
// active content layer may replace.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/Reward.h"

namespace zelko {

class LayerDetail;
class ChestLayer;

class ChestContent {
 public:
  std::vector<std::shared_ptr<CurrencyReward>> currencies;
  std::vector<std::shared_ptr<ItemReward>> items;

  // A copy of every reward that keeps all its fields, in order.
  std::shared_ptr<ChestContent> Clone() const;

  template <class V>
  void Fields(V& v) {
    v("currencies", currencies);
    v("items", items);
  }
};

ZELKO_JSON(ChestContent)

class ChestDetail : public BaseData {
 public:
  std::string displayName;
  SpriteRef icon;
  SpriteRef keyIcon;
  std::shared_ptr<ChestContent> content = std::make_shared<ChestContent>();
  bool layerEnabled = false;
  std::string trackingId;

  ChestDetail() = default;
  explicit ChestDetail(std::string name) : BaseData(name), displayName(std::move(name)) {}
  ZELKO_CLONE_DATA(ChestDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("icon", icon);
    v("keyIcon", keyIcon);
    v("content", content);
    v("layerEnabled", layerEnabled);
    v("trackingId", trackingId);
  }
};

ZELKO_JSON(ChestDetail)

class ChestAsset : public DesignAsset<ChestAsset> {
 public:
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  std::vector<std::shared_ptr<ChestDetail>> chests;

  std::shared_ptr<ChestDetail> Find(int32_t id) const;
  // The active layer's content for the chest when there is one, else the chest's own.
  std::shared_ptr<ChestContent> GetActualChestContent(const ChestDetail& chest) const;

  // With layerEnabled and a layer group: the group's active layer; else none.
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // None for no layer or a chest that does not take layers; else the layer's first entry for the chest.
  std::shared_ptr<ChestLayer> GetChestLayer(const std::shared_ptr<LayerDetail>& layer, const ChestDetail& chest) const;

  template <class V>
  void Fields(V& v) {
    v("layerEnabled", layerEnabled);
    v("layerGroupId", layerGroupId);
    v("chests", chests);
  }
};

ZELKO_JSON(ChestAsset)

}  // namespace zelko
