#pragma once
// The nested records of the player's cloud document. Every field is a document field of exactly the
// member's name. The player-state classes fill them; reading one from a document is lenient (see
// FirestoreValue.h): a bad field keeps its default and is logged with its path.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "player/FirestoreValue.h"

namespace zelko {

// The arena season.
struct RemoteArena {
  int32_t Season = 0;
  int32_t LeagueClaim = -1;
  bool Premium = false;
  int32_t Level = 0;
  int32_t Exp = 0;
  platform::DateTime NextRefreshTime;
  std::vector<int32_t> Claims;
  std::vector<int32_t> PremiumClaims;
};

// One offer of a rotating shop; `Id` is the shop item's definition id.
struct RemoteShopItem {
  int32_t Id = 0;
  int32_t Quantity = 0;
  int32_t ContentId = 0;
};

// One rotating shop; `ShopItems` by the decimal text of each item's definition id.
struct RemoteShop {
  int32_t Id = 0;
  platform::DateTime NextRefreshTime;
  std::map<std::string, RemoteShopItem> ShopItems;
  int32_t LayerId = -1;
};

struct RewardOnlineRewardData {
  int32_t Id = 0;
  int32_t RewardId = 0;
  bool Claimed = false;
};

// The online-time reward; `Datas` by the decimal text of each entry's id.
struct RemoteOnlineReward {
  int32_t LayerId = 0;
  platform::DateTime NextRefreshTime = platform::Calendar::Today();
  std::map<std::string, RewardOnlineRewardData> Datas;
  int32_t DurationTime = 0;
};

// One stat progress track.
struct RemoteProgressGroup {
  int32_t Id = 0;
  bool PremiumUnlocked = false;
  std::vector<int32_t> CanClaims;
  std::vector<int32_t> Claimeds;
  std::vector<int32_t> PremiumCanClaims;
  std::vector<int32_t> PremiumClaimeds;
};

// One quest; `Id` is the quest's definition id.
struct RemoteQuest {
  int32_t Id = 0;
  bool Claimed = false;
  int64_t Progress = 0;
};

// One quest group; `Quests` by the decimal text of each quest's definition id.
struct RemoteQuestGroup {
  int32_t Id = 0;
  bool Completed = false;
  int32_t Point = 0;
  int32_t LayerId = 0;
  platform::DateTime NextRefreshTime;
  std::vector<int32_t> PointClaimeds;
  std::vector<int32_t> RemovedQuests;
  std::map<std::string, RemoteQuest> Quests;
  bool Removed = false;
};

// One owned item: `Id` is the item's own random id, `Stats` stat id -> value as an integer.
struct RemoteItem {
  int32_t Id = 0;
  int32_t DetailId = 0;
  int64_t Amount = 0;
  bool Locked = false;
  std::map<int32_t, int32_t> Stats;
};

struct RemoteChestKey {
  int32_t ChestId = 0;
  int32_t Amount = 0;
};

// One package of an in-store package group; `Id` is the package's definition id.
struct RemoteInStorePackage {
  int32_t Id = 0;
  bool Active = false;
  int32_t Quantity = 0;
  int32_t PurchaseCount = 0;
  platform::DateTime PromotionEndTime;
};

// One in-store package group; `Packages` by the decimal text of each package's definition id.
struct RemoteStore {
  int32_t Id = 0;
  int32_t LayerId = -1;
  platform::DateTime NextRefreshTime;
  std::map<std::string, RemoteInStorePackage> Packages;
};

// Document form. A date-time is a timestamp (FirestoreValue.h).
void to_json(nlohmann::json& j, const RemoteArena& v);
void to_json(nlohmann::json& j, const RemoteShopItem& v);
void to_json(nlohmann::json& j, const RemoteShop& v);
void to_json(nlohmann::json& j, const RewardOnlineRewardData& v);
void to_json(nlohmann::json& j, const RemoteOnlineReward& v);
void to_json(nlohmann::json& j, const RemoteProgressGroup& v);
void to_json(nlohmann::json& j, const RemoteQuest& v);
void to_json(nlohmann::json& j, const RemoteQuestGroup& v);
void to_json(nlohmann::json& j, const RemoteItem& v);
void to_json(nlohmann::json& j, const RemoteChestKey& v);
void to_json(nlohmann::json& j, const RemoteInStorePackage& v);
void to_json(nlohmann::json& j, const RemoteStore& v);

// Reads the fields present in `fields` (a document map); false, logged, when it is not a map.
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteArena& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteShopItem& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteShop& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RewardOnlineRewardData& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteOnlineReward& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteProgressGroup& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteQuest& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteQuestGroup& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteItem& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteChestKey& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteInStorePackage& out);
bool ReadDocument(const DocumentReader& at, const nlohmann::json& fields, RemoteStore& out);

// A text-keyed map of records. Reading: none when `value` is not a map; an entry that is not a map is
// logged and left out.
template <class R>
nlohmann::json WriteRecordMap(const std::map<std::string, R>& map) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, record] : map) out[key] = record;
  return out;
}

template <class R>
std::optional<std::map<std::string, R>> ReadRecordMap(const DocumentReader& at, const nlohmann::json& value) {
  if (!value.is_object()) {
    at.Bad(std::string("expected a map, found ") + value.type_name());
    return std::nullopt;
  }
  std::map<std::string, R> out;
  for (const auto& [key, item] : value.items()) {
    R record;
    if (ReadDocument(at.At(key), item, record)) out[key] = std::move(record);
  }
  return out;
}

}  // namespace zelko
