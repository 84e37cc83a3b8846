#include "definitions/ItemDefinition.h"

#include "definitions/DataJson.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

void to_json(nlohmann::json& j, const ItemDefinition& v) {
  to_json(j, static_cast<const BaseObjectDefinition&>(v));
  j["sellInShop"] = v.sellInShop;
  j["unlockedByProgress"] = v.unlockedByProgress;
  j["init"] = v.init;
  j["capacity"] = v.capacity;
  Put(j, "storageType", v.storageType);
  Put(j, "uiPrefab", v.uiPrefab);
  Put(j, "drawMethod", v.drawMethod);
  Put(j, "itemFilter", v.itemFilter);
  j["showDisplayName"] = v.showDisplayName;
  j["showInitAmount"] = v.showInitAmount;
  j["showCapacity"] = v.showCapacity;
  j["scriptableCastName"] = v.scriptableCastName;
  j["showExtended"] = v.showExtended;
}

void from_json(const nlohmann::json& j, ItemDefinition& v) {
  from_json(j, static_cast<BaseObjectDefinition&>(v));
  Get(j, "sellInShop", v.sellInShop);
  Get(j, "unlockedByProgress", v.unlockedByProgress);
  Get(j, "init", v.init);
  Get(j, "capacity", v.capacity);
  Get(j, "storageType", v.storageType);
  Get(j, "uiPrefab", v.uiPrefab);
  Get(j, "drawMethod", v.drawMethod);
  Get(j, "itemFilter", v.itemFilter);
  Get(j, "showDisplayName", v.showDisplayName);
  Get(j, "showInitAmount", v.showInitAmount);
  Get(j, "showCapacity", v.showCapacity);
  Get(j, "scriptableCastName", v.scriptableCastName);
  Get(j, "showExtended", v.showExtended);
}

}  // namespace zelko
