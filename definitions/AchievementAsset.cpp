/*
 * Registers the achievement asset type by name during static initialisation and defines the JSON
 * support of its three record types.
 */
#include "definitions/AchievementAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<AchievementAsset> registrar("AchievementAsset");
}  // namespace

ZELKO_JSON_DEFINE(AchievementDetail)
ZELKO_JSON_DEFINE(AchievementGroupDetail)
ZELKO_JSON_DEFINE(AchievementAsset)

}  // namespace zelko
