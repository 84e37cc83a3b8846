/*
 * Turns gains of one watched stat into battle pass levels, keeps the passed levels whose rewards
 * wait to be claimed, and starts the pass over when a season changes. A stat change reaches the
 * handlers connected in OnLoad, which update level, exp and the claim lists and then announce the
 * result; with remote storing on, the same announcement queues the new values for the cloud
 * document. Claims go through RewardConsumer, whose callback makes the change to the saved state.
 * UpdateSeason decides by the device clock or by the server's answer whether a new season begins,
 * and must set the season fields before it calls UpdateNewSeason.
 */
#include "player/UserArena.h"


#include <algorithm>
#include <exception>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/StringExt.h"
#include "definitions/LayerDetail.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"
#include "player/UserData.h"

namespace zelko {

namespace {
// Claims of this store go through the grant journal, which finds it by name.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserArena::kStoreName, []() -> BaseUserData* { return UserArena::Ins(); }), true);
}  // namespace

using platform::Calendar;

namespace {

// One slot for the whole process, not one per arena object. As a function-local static it is built
// on first use, so it can be filled before or after the arena itself exists.
UserArena::ServerArena& ServerArenaSlot() {
  static UserArena::ServerArena server;
  return server;
}

bool Contains(const std::vector<int32_t>& list, int32_t level) {
  return std::find(list.begin(), list.end(), level) != list.end();
}

int32_t StatInt(int32_t statId) { return UserData::Stat(statId).AsInt(); }

const ArenaAsset& Asset() { return *ArenaAsset::Ins(); }

}  // namespace

UserArena::ServerArena UserArena::SetServerArena(ServerArena server) {
  return std::exchange(ServerArenaSlot(), std::move(server));
}

// --- reading ---

double UserArena::LastSeconds() const { return (nextSeasonTime - Calendar::Now()).TotalSeconds(); }

std::shared_ptr<BattlePassLevel> UserArena::CurrentLevelRecord() const {
  const int32_t current = Level();
  if (auto record = Asset().FindLevel(current)) return record;
  // After final claims the level counts past the table: the final level is what it works towards.
  if (current >= Asset().MaxLevel()) return Asset().finalLevel;
  // Reached when the level is below the final one and the table has no record for it; Require then
  // answers 0.
  return nullptr;
}

int32_t UserArena::Require() const {
  const auto record = CurrentLevelRecord();
  return record ? record->requireValue : 0;
}

std::string UserArena::RequireDescription() const { return StringExt::Format(Asset().requireDescription, Require()); }

bool UserArena::IsMaxLevel() const { return Level() >= Asset().MaxLevel(); }

// IsMaxLevel also holds past the table, so the reward repeats. With final level 30 needing 500, a
// claim moves the level to 31 and exp to 0, and reaching 500 at level 31 allows the next claim.
bool UserArena::CanClaimFinalReward() const {
  const auto& final = Asset().finalLevel;
  return IsMaxLevel() && final && EXP() >= final->requireValue;
}

// Looks at the waiting list alone, so a level not yet passed and a level already claimed both
// answer false.
bool UserArena::CanClaimReward(int32_t atLevel, bool premium) const {
  return Contains(premium ? premiumClaims : claims, atLevel);
}

void UserArena::AddCanClaim(int32_t atLevel, bool premium) {
  auto& list = premium ? premiumClaims : claims;
  if (!Contains(list, atLevel)) list.push_back(atLevel);
}

// Answers are kept per level and line until UpdateNewSeason clears them. That fits layerId, which
// UpdateNewSeason picks once for the season.
std::shared_ptr<RewardDetail> UserArena::GetReward(const std::shared_ptr<BattlePassLevel>& record, bool premium) {
  if (!record) return nullptr;
  auto& cache = premium ? cachedPremiumRewards : cachedRewards;
  if (const auto it = cache.find(record->level); it != cache.end()) return it->second;
  auto reward = premium ? record->premiumReward : record->reward;
  const ArenaAsset& asset = Asset();
  // An entry of the content layer replaces the level's own reward even when the entry's reward is
  // null; without a layer or an entry the level's own reward stands.
  if (asset.layerEnabled)
    if (const auto layer = asset.GetLayerById(layerId))
      if (const auto entry = asset.GetLevelLayer(layer, record->level)) reward = premium ? entry->premiumReward : entry->reward;
  cache[record->level] = reward;
  return reward;
}

// --- progress ---

void UserArena::DirtyNotifyUpdated() {
  // The onUpdated handlers read level, exp and the claim lists from this object, so those must
  // hold their final values before this is called.
  DirtyAndNotify();
  onUpdated.Invoke();
}

// Example: lastValue 120 and a stat of 200 give a gain of 80, and with 30 exp the total is 110. If
// level 1 needs 50 and level 2 needs 40, the player ends at level 3 with 20 exp, and levels 1 and
// 2 wait to be claimed.
void UserArena::OnRequireStatChanged() {
  if (Level() == -1) return;
  const int32_t value = StatInt(Asset().requireStatId);
  // A falling stat costs no progress, but lastValue follows it down: 200, then 150, then 170
  // counts a gain of 20 for the last step.
  const int32_t gain = std::max(0, value - lastValue);
  lastValue = value;
  // Summed in 64 bits so that adding the gain to exp cannot overflow; what remains is capped when
  // it is stored back.
  int64_t total = static_cast<int64_t>(EXP()) + gain;
  int32_t reached = Level();
  const int32_t maxLevel = Asset().MaxLevel();
  // Stops at the final level, so the rest of the total stays in exp and fills the final reward.
  while (reached < maxLevel) {
    const auto record = Asset().FindLevel(reached);
    if (!record || total < record->requireValue) break;
    AddCanClaim(reached, false);
    if (paidPremium) AddCanClaim(reached, true);
    total -= record->requireValue;
    ++reached;
  }
  level.SetValue(reached);
  exp.SetValue(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
  DirtyNotifyUpdated();
}

void UserArena::OnPremiumStatChanged() {
  if (StatInt(Asset().premiumStatId) != 1 || paidPremium) return;
  paidPremium = true;
  // The current level is left out because it is still being worked on: buying premium at level 4
  // queues levels 1, 2 and 3.
  for (int32_t passed = 1; passed < Level(); ++passed) AddCanClaim(passed, true);
  DirtyNotifyUpdated();
}

// --- claims ---

// Each claim and its reward are one grant of the journal: the claim's own change is made only once
// the grant is recorded, and the reward is paid right after it.
void UserArena::ClaimReward(int32_t atLevel, bool premium) {
  auto& list = premium ? premiumClaims : claims;
  if (!Contains(list, atLevel)) return;
  const auto reward = GetReward(Asset().FindLevel(atLevel), premium);
  // The source text tells the two lines apart: level 7 gives "battle pass level 7" or "premium
  // battle pass level 7".
  const std::string source = std::string(premium ? "premium " : "") + "battle pass level " + std::to_string(atLevel);
  if (!RewardConsumer::Claim(*this, kStoreName, source, reward.get(), 1, [&] { std::erase(list, atLevel); })) return;
  DirtyNotifyUpdated();
}

void UserArena::ClaimFinalReward() {
  if (!CanClaimFinalReward()) return;
  const auto& reward = Asset().finalLevel->reward;
  const bool claimed = RewardConsumer::Claim(*this, kStoreName, "battle pass final level", reward.get(), 1, [&] {
    exp.SetValue(0);
    level.SetValue(Level() + 1);
  });
  if (claimed) DirtyNotifyUpdated();
}

void UserArena::ClaimLeagueReward() {
  if (LeagueReward() == -1) return;
  if (const auto league = Asset().FindLeague(LeagueReward())) {
    // Built before the claim, because the callback sets leagueReward to -1. The handler of
    // onLeagueRewardClaimed relies on that -1, which it sends to the cloud.
    const std::string source = "league " + std::to_string(LeagueReward());
    if (!RewardConsumer::Claim(*this, kStoreName, source, league->reward.get(), 1, [&] { leagueReward.SetValue(-1); }))
      return;
    onLeagueRewardClaimed.Invoke();
  }
  DirtyAndNotify();
}

// --- seasons ---

void UserArena::UpdateNewSeason() {
  const auto layer = Asset().layerEnabled ? Asset().GetActiveLayer() : nullptr;
  layerId = layer ? layer->id : -1;
  level.SetValue(1);
  exp.SetValue(0);
  // Cleared together with the stat further down, so when the resets notify the watches, the gain
  // is 0 - 0 and the premium stat is not 1, and neither handler adds a claim.
  lastValue = 0;
  paidPremium = false;
  claims.clear();
  premiumClaims.clear();
  cachedRewards.clear();
  cachedPremiumRewards.clear();
  UserData::SetStat(Asset().premiumStatId, StatValue(0));
  UserData::SetStat(Asset().requireStatId, StatValue(0));
  DirtyAndNotify();
  // OnNewSeasonRemote copies season, nextSeasonTime and leagueReward from here. This method sets
  // none of them, so a caller has to do it first.
  onNewSeason.Invoke();
}

platform::Task<void> UserArena::UpdateSeason() {
  if (!GlobalConfig::Ins()->SyncArena()) {
    if (nextSeasonTime > Calendar::Now()) co_return;
    ++season;
    // Counted from today, not from the old end. With a duration of 7 days and a season that ended
    // 20 days ago, the number goes up by one and the new end is 7 days from today.
    nextSeasonTime = Calendar::Today().AddDays(Asset().seasonDuration);
    UpdateNewSeason();
    co_return;
  }

  std::optional<ArenaInfo> info;
  std::exception_ptr failed;
  try {
    if (const auto& server = ServerArenaSlot()) info = co_await server();
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    platform::Log::Warning("UserArena: the season could not be asked of the server: " + platform::detail::DescribeException(failed));
    co_return;
  }
  if (!info) co_return;
  // The same season may still have a moved end time; it is stored and marked for saving without
  // restarting the pass.
  if (info->season == season) {
    nextSeasonTime = info->nextSeasonTime;
    dirty = true;
    co_return;
  }
  int32_t league = -1;
  // Season 0 means none was played, so no league reward is due. The test has to come before season
  // is overwritten below.
  if (season != 0)
    if (const auto found = Asset().FindLeagueByStatValue(StatInt(Asset().leagueStatId))) league = found->league;
  leagueReward.SetValue(league);
  season = info->season;
  nextSeasonTime = info->nextSeasonTime;
  UpdateNewSeason();
}

// --- hooks ---

void UserArena::OnInit() {
  RemotableUserData::OnInit();
  // A time that is already due makes the first device-clock check start a season.
  nextSeasonTime = Calendar::Now();
}

void UserArena::OnLoad() {
  RemotableUserData::OnLoad();
  // lastValue is not among the saved fields. Taking the present stat value makes the
  // OnRequireStatChanged call below see a gain of 0 instead of counting old progress again.
  lastValue = StatInt(Asset().requireStatId);
  if (UserData* profile = UserData::Ins()) {
    // The key is the stat id as decimal text, the same text UserData::SetStat passes to Notify.
    requireWatch_ = profile->provider.Connect(std::to_string(Asset().requireStatId),
                                              [this](BaseUserData*) { OnRequireStatChanged(); });
    premiumWatch_ = profile->provider.Connect(std::to_string(Asset().premiumStatId),
                                              [this](BaseUserData*) { OnPremiumStatChanged(); });
  }
  OnRequireStatChanged();
  OnPremiumStatChanged();

  // Connected after the two catch-up calls above, so the updates they announce are not queued for
  // the cloud.
  if (GlobalConfig::Ins()->StoreRemoteData()) {
    onNewSeason.Add([this] { OnNewSeasonRemote(); });
    onUpdated.Add([this] { OnUpdatedRemote(); });
    onLeagueRewardClaimed.Add([this] { OnLeagueRewardClaimedRemote(); });
  }
}

// --- cloud document ---

void UserArena::OnNewSeasonRemote() {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  RemoteArena record;
  record.Season = season;
  record.Premium = paidPremium;
  record.Level = Level();
  record.Exp = EXP();
  record.LeagueClaim = LeagueReward();
  record.NextRefreshTime = nextSeasonTime;
  doc->Arena = record;
  doc->AddRequest("Arena", json_io::Write(record));
}

void UserArena::OnUpdatedRemote() {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  if (doc->Arena) {
    doc->Arena->Premium = paidPremium;
    doc->Arena->Level = Level();
    doc->Arena->Exp = EXP();
    doc->Arena->Claims = claims;
    doc->Arena->PremiumClaims = premiumClaims;
  }
  doc->AddRequest("Arena.Premium", paidPremium);
  doc->AddRequest("Arena.Level", Level());
  doc->AddRequest("Arena.Exp", EXP());
  doc->AddRequest("Arena.Claims", claims);
  doc->AddRequest("Arena.PremiumClaims", premiumClaims);
}

void UserArena::OnLeagueRewardClaimedRemote() {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  if (doc->Arena) doc->Arena->LeagueClaim = LeagueReward();
  doc->AddRequest("Arena.LeagueClaim", LeagueReward());
}

void UserArena::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  if (!doc->Arena) {
    // A due time and season 0 let UpdateSeason begin afresh: the device-clock path moves on to
    // season 1, and the server path decides no league reward.
    nextSeasonTime = Calendar::Now();
    season = 0;
    UpdateSeason().Forget();
    return;
  }
  const RemoteArena& record = *doc->Arena;
  paidPremium = record.Premium;
  season = record.Season;
  level.SetValue(record.Level);
  exp.SetValue(record.Exp);
  leagueReward.SetValue(record.LeagueClaim);
  claims = record.Claims;
  premiumClaims = record.PremiumClaims;
  // Gains count from the stat's present value, so progress already inside the record's level and
  // exp is not added a second time.
  lastValue = StatInt(Asset().requireStatId);
  // With the server-kept arena the next season check brings the server's time.
  if (!GlobalConfig::Ins()->SyncArena()) nextSeasonTime = record.NextRefreshTime;
}

}  // namespace zelko
