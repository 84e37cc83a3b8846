#include "player/RemoteRecords.h"

namespace zelko {

ZELKO_JSON_DEFINE(RemoteArena)
ZELKO_JSON_DEFINE(RemoteShopItem)
ZELKO_JSON_DEFINE(RemoteShop)
ZELKO_JSON_DEFINE(RewardOnlineRewardData)
ZELKO_JSON_DEFINE(RemoteOnlineReward)
ZELKO_JSON_DEFINE(RemoteProgressGroup)
ZELKO_JSON_DEFINE(RemoteQuest)
ZELKO_JSON_DEFINE(RemoteQuestGroup)
ZELKO_JSON_DEFINE(RemoteItem)
ZELKO_JSON_DEFINE(RemoteChestKey)
ZELKO_JSON_DEFINE(RemoteInStorePackage)
ZELKO_JSON_DEFINE(RemoteStore)

}  // namespace zelko
