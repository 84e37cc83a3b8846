#include "definitions/NavigationAsset.h"

#include "definitions/DataJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<NavigationAsset> registrar("NavigationAsset");
}  // namespace

std::shared_ptr<NavigationData> NavigationAsset::FindNavigationData(int32_t id) const {
  return data_detail::FirstById(navigationDatas, id);
}

void to_json(nlohmann::json& j, const NavigationPath& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["gameEventId"] = v.gameEventId;
  j["delayTime"] = v.delayTime;
}

void from_json(const nlohmann::json& j, NavigationPath& v) {
  from_json(j, static_cast<BaseData&>(v));
  json_io::Get(j, "gameEventId", v.gameEventId);
  json_io::Get(j, "delayTime", v.delayTime);
}

void to_json(nlohmann::json& j, const NavigationData& v) {
  to_json(j, static_cast<const BaseData&>(v));
  json_io::Put(j, "paths", v.paths);
}

void from_json(const nlohmann::json& j, NavigationData& v) {
  from_json(j, static_cast<BaseData&>(v));
  json_io::Get(j, "paths", v.paths);
}

void to_json(nlohmann::json& j, const NavigationAsset& v) {
  j = nlohmann::json::object();
  json_io::Put(j, "navigationDatas", v.navigationDatas);
}

void from_json(const nlohmann::json& j, NavigationAsset& v) {
  decltype(v.navigationDatas) navigationDatas;
  if (json_io::ReadAsset(j, "NavigationAsset", [&] { json_io::Get(j, "navigationDatas", navigationDatas); }))
    v.navigationDatas = std::move(navigationDatas);
}

}  // namespace zelko
