// Every design-data asset, "<type>\n<JSON text>", read the way the game reads it: loaded by its
// singleton and initialised.
#include <cstdint>

#include "FuzzSupport.h"
#include "definitions/AchievementAsset.h"
#include "definitions/ArenaAsset.h"
#include "definitions/ChestAsset.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/GatchaAsset.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/LayerAsset.h"
#include "definitions/NavigationAsset.h"
#include "definitions/OnlineRewardAsset.h"
#include "definitions/QuestAsset.h"
#include "definitions/RewardAsset.h"
#include "definitions/ShopAsset.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UnlockContentAsset.h"
#include "definitions/UserPropertyAsset.h"

namespace {

// Gives each asset type a plain function that fits the read pointer of AssetReader. The call to
// Ins is the whole exercise, so its result is dropped: what matters is that the load ends without
// a crash.
template <class T>
void Read() {
  (void)T::Ins();
}

// One line per asset type.
const fuzz_support::AssetReader kReaders[] = {
    {"AchievementAsset", Read<zelko::AchievementAsset>},
    {"ArenaAsset", Read<zelko::ArenaAsset>},
    {"ChestAsset", Read<zelko::ChestAsset>},
    {"GameDefinitionAsset", Read<zelko::GameDefinitionAsset>},
    {"GatchaAsset", Read<zelko::GatchaAsset>},
    {"IAPPackageAsset", Read<zelko::IAPPackageAsset>},
    {"ItemAsset", Read<zelko::ItemAsset>},
    {"LayerAsset", Read<zelko::LayerAsset>},
    {"NavigationAsset", Read<zelko::NavigationAsset>},
    {"OnlineRewardAsset", Read<zelko::OnlineRewardAsset>},
    {"QuestAsset", Read<zelko::QuestAsset>},
    {"RewardAsset", Read<zelko::RewardAsset>},
    {"ShopAsset", Read<zelko::ShopAsset>},
    {"StatProgressAsset", Read<zelko::StatProgressAsset>},
    {"UnlockContentAsset", Read<zelko::UnlockContentAsset>},
    {"UserPropertyAsset", Read<zelko::UserPropertyAsset>},
};

}  // namespace

// The strings in the table serve twice, to pick the reader and to name the file: an input of
// "ItemAsset", a newline and "{}" puts {} into GameAssets/ItemAsset.json and then runs the
// ItemAsset reader. kReaders has to stay a true array, since ReadAsset deduces its length from the
// type.
ZELKO_FUZZ_ASSET_TARGET(kReaders)
