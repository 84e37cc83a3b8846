/*
 * Registers the navigation asset type through a static object, looks up a navigation by its id and
 * defines the JSON functions of the records.
 */
#include "definitions/NavigationAsset.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<NavigationAsset> registrar("NavigationAsset");
}  // namespace

std::shared_ptr<NavigationData> NavigationAsset::FindNavigationData(int32_t id) const {
  return data_detail::FirstById(navigationDatas, id);
}

ZELKO_JSON_DEFINE(NavigationPath)
ZELKO_JSON_DEFINE(NavigationData)
ZELKO_JSON_DEFINE(NavigationAsset)

}  // namespace zelko
