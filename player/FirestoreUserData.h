#pragma once
// The player's cloud document, "Users/<user id>". The player-state classes restore themselves from it
// when it was read, fill it when it was created, and queue their changes on it by dotted field path.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/FirestoreData.h"
#include "player/RemoteRecords.h"

namespace zelko {

class FirestoreUserData : public BaseFirestoreData {
 public:
  static constexpr const char* kCollection = "Users";

  // As in a new document. A field the read document lacks (or holds in an unreadable form) is none.
  std::string ProfileId;
  int32_t LoginDay = 0;
  std::optional<std::vector<int32_t>> TutorialPlayeds = std::vector<int32_t>{};
  std::optional<std::map<int32_t, double>> Currencies = std::map<int32_t, double>{};
  std::optional<std::map<int32_t, double>> Stats = std::map<int32_t, double>{};
  std::optional<std::map<int32_t, std::string>> Attributes = std::map<int32_t, std::string>{};
  std::optional<std::map<std::string, RemoteProgressGroup>> Progresses;
  std::optional<std::map<std::string, RemoteQuestGroup>> QuestGroups;
  std::optional<std::map<std::string, RemoteStore>> Stores;
  std::optional<std::map<std::string, RemoteShop>> Shops;
  std::optional<std::map<std::string, RemoteItem>> Items;
  std::optional<std::map<std::string, RemoteChestKey>> ChestKeys;
  std::optional<RemoteOnlineReward> OnlineReward;
  std::optional<RemoteArena> Arena;
  int32_t TotalPurchase = 0;
  std::optional<std::string> InviteLink;
  int32_t InviteCount = 0;
  std::optional<std::vector<int32_t>> InviteRewardIds = std::vector<int32_t>{};

  template <class V>
  void Fields(V& v) {
    v("ProfileId", ProfileId);
    v("LoginDay", LoginDay);
    v("TutorialPlayeds", TutorialPlayeds);
    v("Currencies", Currencies, IntDoubleMapConverter{});
    v("Stats", Stats, IntDoubleMapConverter{});
    v("Attributes", Attributes, IntStringMapConverter{});
    v("Progresses", Progresses);
    v("QuestGroups", QuestGroups);
    v("Stores", Stores);
    v("Shops", Shops);
    v("Items", Items);
    v("ChestKeys", ChestKeys);
    v("OnlineReward", OnlineReward);
    v("Arena", Arena);
    v("TotalPurchase", TotalPurchase);
    v("InviteLink", InviteLink);
    v("InviteCount", InviteCount);
    v("InviteRewardIds", InviteRewardIds);
  }

  // Every field; a none field is null.
  nlohmann::json ToDocument() const override;
  // Starts from a record with every list, map and record none, then takes what the document holds.
  void FromDocument(const nlohmann::json& fields) override;
  static FirestoreUserData Read(const nlohmann::json& fields);

  // "ProfileId|LoginDay|TotalPurchase|[k,v]...|[k,v]...|[k,v]..." over Currencies, Stats, Attributes.
  std::string ToString() const;
};

}  // namespace zelko
