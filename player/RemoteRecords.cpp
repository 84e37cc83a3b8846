#include "player/RemoteRecords.h"

namespace zelko {

using nlohmann::json;

namespace {

json Time(const platform::DateTime& t) { return FirestoreTimestamp::From(t); }

bool RequireMap(const DocumentReader& at, const json& fields) {
  if (fields.is_object()) return true;
  at.Bad(std::string("expected a map, found ") + fields.type_name());
  return false;
}

template <class R>
void ReadMapField(const DocumentReader& at, const json& fields, const char* name, std::map<std::string, R>& out) {
  const auto it = fields.find(name);
  if (it == fields.end() || it->is_null()) return;
  if (auto map = ReadRecordMap<R>(at.At(name), *it)) out = std::move(*map);
}

}  // namespace

void to_json(json& j, const RemoteArena& v) {
  j = json{{"Season", v.Season},   {"LeagueClaim", v.LeagueClaim},         {"Premium", v.Premium},
           {"Level", v.Level},     {"Exp", v.Exp},                         {"NextRefreshTime", Time(v.NextRefreshTime)},
           {"Claims", v.Claims},   {"PremiumClaims", v.PremiumClaims}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteArena& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Season", out.Season);
  at.Field(fields, "LeagueClaim", out.LeagueClaim);
  at.Field(fields, "Premium", out.Premium);
  at.Field(fields, "Level", out.Level);
  at.Field(fields, "Exp", out.Exp);
  at.Field(fields, "NextRefreshTime", out.NextRefreshTime);
  at.Field(fields, "Claims", out.Claims);
  at.Field(fields, "PremiumClaims", out.PremiumClaims);
  return true;
}

void to_json(json& j, const RemoteShopItem& v) {
  j = json{{"Id", v.Id}, {"Quantity", v.Quantity}, {"ContentId", v.ContentId}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteShopItem& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "Quantity", out.Quantity);
  at.Field(fields, "ContentId", out.ContentId);
  return true;
}

void to_json(json& j, const RemoteShop& v) {
  j = json{{"Id", v.Id},
           {"NextRefreshTime", Time(v.NextRefreshTime)},
           {"ShopItems", WriteRecordMap(v.ShopItems)},
           {"LayerId", v.LayerId}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteShop& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "NextRefreshTime", out.NextRefreshTime);
  ReadMapField(at, fields, "ShopItems", out.ShopItems);
  at.Field(fields, "LayerId", out.LayerId);
  return true;
}

void to_json(json& j, const RewardOnlineRewardData& v) {
  j = json{{"Id", v.Id}, {"RewardId", v.RewardId}, {"Claimed", v.Claimed}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RewardOnlineRewardData& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "RewardId", out.RewardId);
  at.Field(fields, "Claimed", out.Claimed);
  return true;
}

void to_json(json& j, const RemoteOnlineReward& v) {
  j = json{{"LayerId", v.LayerId},
           {"NextRefreshTime", Time(v.NextRefreshTime)},
           {"Datas", WriteRecordMap(v.Datas)},
           {"DurationTime", v.DurationTime}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteOnlineReward& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "LayerId", out.LayerId);
  at.Field(fields, "NextRefreshTime", out.NextRefreshTime);
  ReadMapField(at, fields, "Datas", out.Datas);
  at.Field(fields, "DurationTime", out.DurationTime);
  return true;
}

void to_json(json& j, const RemoteProgressGroup& v) {
  j = json{{"Id", v.Id},
           {"PremiumUnlocked", v.PremiumUnlocked},
           {"CanClaims", v.CanClaims},
           {"Claimeds", v.Claimeds},
           {"PremiumCanClaims", v.PremiumCanClaims},
           {"PremiumClaimeds", v.PremiumClaimeds}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteProgressGroup& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "PremiumUnlocked", out.PremiumUnlocked);
  at.Field(fields, "CanClaims", out.CanClaims);
  at.Field(fields, "Claimeds", out.Claimeds);
  at.Field(fields, "PremiumCanClaims", out.PremiumCanClaims);
  at.Field(fields, "PremiumClaimeds", out.PremiumClaimeds);
  return true;
}

void to_json(json& j, const RemoteQuest& v) {
  j = json{{"Id", v.Id}, {"Claimed", v.Claimed}, {"Progress", v.Progress}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteQuest& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "Claimed", out.Claimed);
  at.Field(fields, "Progress", out.Progress);
  return true;
}

void to_json(json& j, const RemoteQuestGroup& v) {
  j = json{{"Id", v.Id},
           {"Completed", v.Completed},
           {"Point", v.Point},
           {"LayerId", v.LayerId},
           {"NextRefreshTime", Time(v.NextRefreshTime)},
           {"PointClaimeds", v.PointClaimeds},
           {"RemovedQuests", v.RemovedQuests},
           {"Quests", WriteRecordMap(v.Quests)},
           {"Removed", v.Removed}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteQuestGroup& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "Completed", out.Completed);
  at.Field(fields, "Point", out.Point);
  at.Field(fields, "LayerId", out.LayerId);
  at.Field(fields, "NextRefreshTime", out.NextRefreshTime);
  at.Field(fields, "PointClaimeds", out.PointClaimeds);
  at.Field(fields, "RemovedQuests", out.RemovedQuests);
  ReadMapField(at, fields, "Quests", out.Quests);
  at.Field(fields, "Removed", out.Removed);
  return true;
}

void to_json(json& j, const RemoteItem& v) {
  j = json{{"Id", v.Id},
           {"DetailId", v.DetailId},
           {"Amount", v.Amount},
           {"Locked", v.Locked},
           {"Stats", IntMapConverter::ToFirestore(v.Stats)}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteItem& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "DetailId", out.DetailId);
  at.Field(fields, "Amount", out.Amount);
  at.Field(fields, "Locked", out.Locked);
  if (const auto it = fields.find("Stats"); it != fields.end() && !it->is_null())
    if (auto stats = IntMapConverter::FromFirestore(*it, at.At("Stats"))) out.Stats = std::move(*stats);
  return true;
}

void to_json(json& j, const RemoteChestKey& v) { j = json{{"ChestId", v.ChestId}, {"Amount", v.Amount}}; }

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteChestKey& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "ChestId", out.ChestId);
  at.Field(fields, "Amount", out.Amount);
  return true;
}

void to_json(json& j, const RemoteInStorePackage& v) {
  j = json{{"Id", v.Id},
           {"Active", v.Active},
           {"Quantity", v.Quantity},
           {"PurchaseCount", v.PurchaseCount},
           {"PromotionEndTime", Time(v.PromotionEndTime)}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteInStorePackage& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "Active", out.Active);
  at.Field(fields, "Quantity", out.Quantity);
  at.Field(fields, "PurchaseCount", out.PurchaseCount);
  at.Field(fields, "PromotionEndTime", out.PromotionEndTime);
  return true;
}

void to_json(json& j, const RemoteStore& v) {
  j = json{{"Id", v.Id},
           {"LayerId", v.LayerId},
           {"NextRefreshTime", Time(v.NextRefreshTime)},
           {"Packages", WriteRecordMap(v.Packages)}};
}

bool ReadDocument(const DocumentReader& at, const json& fields, RemoteStore& out) {
  if (!RequireMap(at, fields)) return false;
  at.Field(fields, "Id", out.Id);
  at.Field(fields, "LayerId", out.LayerId);
  at.Field(fields, "NextRefreshTime", out.NextRefreshTime);
  ReadMapField(at, fields, "Packages", out.Packages);
  return true;
}

}  // namespace zelko
