#pragma once
// The player's arena season and its battle pass. Gains of the arena's require stat climb the levels;
// every level passed leaves its reward waiting on the normal line, and on the premium line once that
// is bought; at the final level further gains fill a repeatable final reward. When a season ends the
// league reached decides a league reward, and the pass starts again at level 1. The season is checked
// by every new-day login pass; with the server-kept arena the server says when seasons change.
// Mirrored into the cloud document's "Arena".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/SafeValue.h"
#include "definitions/ArenaAsset.h"
#include "platform/Connection.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/ArenaInfo.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class UserArena : public RemotableUserData<FirestoreUserData> {
 public:
  // Its name in the grant journal.
  static constexpr const char* kStoreName = "UserArena";
  // Saved.
  int32_t season = 0;  // 0 before the first
  platform::DateTime nextSeasonTime;
  SafeInt leagueReward = SafeInt(-1);  // the league whose reward waits; -1 none
  int32_t layerId = -1;                // content layer fixed for the season
  bool paidPremium = false;
  SafeInt level = SafeInt(-1);  // -1 until the first season starts
  SafeInt exp = SafeInt(0);     // towards the next level (the final reward at the final level)
  std::vector<int32_t> claims;  // levels whose normal reward waits, in the order they were passed
  std::vector<int32_t> premiumClaims;

  platform::Event<> onNewSeason;
  platform::Event<> onUpdated;
  platform::Event<> onLeagueRewardClaimed;

  static UserArena* Ins() { return LocalData::Get<UserArena>(); }

  int32_t Season() const { return season; }
  int32_t Level() const { return level.Value(); }
  int32_t EXP() const { return exp.Value(); }
  bool PaidPremium() const { return paidPremium; }
  int32_t LeagueReward() const { return leagueReward.Value(); }
  bool CanClaimLeagueReward() const { return LeagueReward() != -1; }
  // Seconds from now (device clock) to the end of the season.
  double LastSeconds() const;
  // What the current level needs. Past the final level (after final claims) the final level's
  // requirement; 0 when there is no record to answer from.
  int32_t Require() const;
  std::string RequireDescription() const;
  bool IsMaxLevel() const;
  bool CanClaimFinalReward() const;
  bool HaveRewardCanClaim() const { return !claims.empty() || !premiumClaims.empty(); }

  bool CanClaimReward(int32_t level, bool premium = false) const;
  // The level's reward on that line (the season's content layer's when it has one); none for no level.
  std::shared_ptr<RewardDetail> GetReward(const std::shared_ptr<BattlePassLevel>& battlePassLevel, bool premium = false);
  // Each grants once; a level that is not waiting changes nothing.
  void ClaimReward(int32_t level, bool premium = false);
  void ClaimFinalReward();
  void ClaimLeagueReward();

  // The season check of the new-day login pass; runs on without being awaited, and the object must
  // outlive it (LocalData keeps it). A failed server call changes nothing.
  platform::Task<void> UpdateSeason();
  // Starts the pass again for a new season.
  void UpdateNewSeason();
  void AddCanClaim(int32_t level, bool premium = false);

  // The server-kept arena (the online services fill it at start): the current season, none when the
  // server gave no usable answer. Until it is filled the check with the server-kept arena gets none.
  // Answers the one it replaced.
  using ServerArena = std::function<platform::Task<std::optional<ArenaInfo>>()>;
  static ServerArena SetServerArena(ServerArena server);

  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("season", season);
    v("nextSeasonTime", nextSeasonTime, json_io::Ticks{});
    v("leagueReward", leagueReward);
    v("layerId", layerId);
    v("paidPremium", paidPremium);
    v("level", level);
    v("exp", exp);
    v("claims", claims);
    v("premiumClaims", premiumClaims);
  }
  void ToJson(nlohmann::json& out) const override { WriteSaved(out, *this); }
  void FromJson(const nlohmann::json& in) override { ReadSaved(in, *this); }

 protected:
  void OnInit() override;
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData*) override {}

 private:
  // The record of the current level; past the final level, the final level.
  std::shared_ptr<BattlePassLevel> CurrentLevelRecord() const;
  void OnRequireStatChanged();
  void OnPremiumStatChanged();
  void DirtyNotifyUpdated();
  void OnNewSeasonRemote();
  void OnUpdatedRemote();
  void OnLeagueRewardClaimedRemote();

  std::map<int32_t, std::shared_ptr<RewardDetail>> cachedRewards;
  std::map<int32_t, std::shared_ptr<RewardDetail>> cachedPremiumRewards;
  int32_t lastValue = 0;
  platform::Connection requireWatch_;
  platform::Connection premiumWatch_;
};

}  // namespace zelko
