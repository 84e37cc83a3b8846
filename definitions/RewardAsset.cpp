/*
 * Registers RewardAsset with the platform's asset types and supplies the JSON definitions for it
 * and InviteReward.
 */
#include "definitions/RewardAsset.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<RewardAsset> registrar("RewardAsset");
}  // namespace

ZELKO_JSON_DEFINE(InviteReward)
ZELKO_JSON_DEFINE(RewardAsset)

}  // namespace zelko
