/*
 * Checks the season pass: trophies gained become experience, experience climbs levels, and passed
 * levels leave rewards to claim on a free and a premium line. Tests start a season first, since
 * gains before it do not count, then move the Trophy, Pass and League stats and read the pass and
 * the Coin balance. Season ends come from the device calendar or, with the server profile on, from
 * a hook that a fake replaces. The last group checks what is mirrored to the player's cloud
 * document. Balances start at 50 Coin.
 */
#include "player/UserArena.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/RemoteDataManager.h"
#include "platform/firebase/FunctionsServer.h"
#include "player/SeasonDesign.h"
#include "player/UserData.h"

namespace cloud_test {
namespace {

using platform::Calendar;
using platform::DateTime;
using zelko::StatValue;
using zelko::UserArena;
using zelko::UserData;
using Ids = std::vector<int32_t>;

// Levels 1..4 need 100, 200, 300 and 400 and pay 10 x level Coin (100 x level on the premium line);
// the final level 5 needs 500 and pays 50. Leagues 1..3 stand for League stat values 10, 20, 30.
nlohmann::json Arena() {
  zelko::ArenaAsset asset;
  asset.requireStatId = ids::kTrophy;
  asset.premiumStatId = ids::kPass;
  asset.leagueStatId = ids::kLeague;
  asset.seasonDuration = 30;
  asset.requireDescription = "Win {0} trophies";
  for (int n = 1; n <= 4; ++n) {
    auto level = std::make_shared<zelko::BattlePassLevel>(n);
    level->requireValue = 100 * n;
    level->reward = Coins(10 * n);
    level->premiumReward = Coins(100 * n);
    asset.levels.push_back(level);
  }
  // The final level is kept outside the level list and has no premium reward. It is collected by
  // its own claim call, which can be repeated.
  asset.finalLevel = std::make_shared<zelko::BattlePassLevel>(5);
  asset.finalLevel->requireValue = 500;
  asset.finalLevel->reward = Coins(50);
  for (int n = 1; n <= 3; ++n) {
    auto league = std::make_shared<zelko::LeagueDetail>();
    league->league = n;
    league->statValue = 10 * n;
    league->reward = Coins(1000 * n);
    asset.leagues.push_back(league);
  }
  return asset;
}

// Answers the season check in place of the online services' arena.
class ServerArena : public std::enable_shared_from_this<ServerArena> {
 public:
  // Empty means that the server has no season to report, which the pass must treat as no change.
  std::optional<zelko::ArenaInfo> answer;
  bool fail = false;
  int calls = 0;
  UserArena::ServerArena Hook() {
    // The hook owns the fake through the captured pointer, so the fake lives as long as the hook
    // is installed.
    return [self = shared_from_this()] { return self->GetArena(); };
  }

 private:
  platform::Task<std::optional<zelko::ArenaInfo>> GetArena() {
    // Counted before the failure, so failed checks are included in the number.
    ++calls;
    if (fail) throw std::runtime_error("HTTP ERROR 503");
    co_return answer;
  }
};

class UserArenaTest : public SeasonTest {
 protected:
  void SetUp() override {
    SeasonTest::SetUp();
    // Has to follow the base setup, which prepares the storage and the stats that this asset
    // refers to.
    Write("ArenaAsset", Arena());
  }
  static UserArena& Pass() { return *UserArena::Ins(); }
  static void Gain(int trophies) { UserData::AddStat(ids::kTrophy, StatValue(trophies)); }
  // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed assertion
  // ends only this helper, not the test that called it.
  static void Season() {
    auto task = Pass().UpdateSeason();
    ASSERT_TRUE(task.IsCompleted());
  }
  // Counts onUpdated and the notifications without scope.
  void Watch() {
    Pass().onUpdated.Add([this] { ++updated_; });
    Pass().Subscribe(&probe_);
    watching_ = true;
    // Cleared after subscribing, so only later notifications are counted.
    probe_.count = 0;
  }
  void TearDown() override {
    // The probe is a member of the fixture and dies with it, so it must leave the pass's
    // subscriber list first. The pass itself may already be gone, hence the check.
    if (watching_ && UserArena::Ins()) UserArena::Ins()->Unsubscribe(&probe_);
    SeasonTest::TearDown();
  }

  Probe probe_;
  bool watching_ = false;
  int updated_ = 0;
};

// Before the first season the level is -1 and the season 0. Starting it sets level 1 and takes the
// 500 trophies back to 0, so they do not become experience. The end is counted from today's
// midnight, so the first season is shorter than 30 full days by the hours already gone.
TEST_F(UserArenaTest, TheFirstNewDayPassStartsTheFirstSeason) {
  EXPECT_EQ(Pass().Level(), -1);
  EXPECT_EQ(Pass().Season(), 0);
  Gain(500);  // before the first season gains are not counted
  EXPECT_EQ(Pass().Level(), -1);
  EXPECT_FALSE(Pass().HaveRewardCanClaim());

  int newSeasons = 0;
  Pass().onNewSeason.Add([&] { ++newSeasons; });
  Season();
  EXPECT_EQ(newSeasons, 1);
  EXPECT_EQ(Pass().Season(), 1);
  EXPECT_EQ(Pass().Level(), 1);
  EXPECT_EQ(Pass().EXP(), 0);
  EXPECT_EQ(UserData::Stat(ids::kTrophy).AsInt(), 0);
  EXPECT_EQ(Pass().nextSeasonTime, Calendar::Today().AddDays(30));
  EXPECT_NEAR(Pass().LastSeconds(), (Calendar::Today().AddDays(30) - Calendar::Now()).TotalSeconds(), 1e-6);
  EXPECT_EQ(Pass().LeagueReward(), -1);
  EXPECT_EQ(Pass().Require(), 100);
  EXPECT_EQ(Pass().RequireDescription(), "Win 100 trophies");

  Season();  // not over yet
  EXPECT_EQ(newSeasons, 1);
  EXPECT_EQ(Pass().Season(), 1);
}

struct GainCase {
  const char* name;
  std::vector<int> gains;
  int level;
  int exp;
  Ids claims;
};

// Lets the test framework print a case by its name in place of its raw bytes.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class Gains : public UserArenaTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(Gains, ClimbAsManyLevelsAsTheyPay) {
  const auto& c = GetParam();
  Season();
  for (int gain : c.gains) Gain(gain);
  EXPECT_EQ(Pass().Level(), c.level);
  EXPECT_EQ(Pass().EXP(), c.exp);
  EXPECT_EQ(Pass().claims, c.claims);
  EXPECT_TRUE(Pass().premiumClaims.empty());
}

// Each climb takes the level's requirement off the experience: 350 - 100 - 200 leaves 50 at level
// 3. The first four levels need 1000 together, so a gain of 1000 lands on level 5 with 0, and the
// next 9000 stays as experience because the final level is passed by claiming only.
INSTANTIATE_TEST_SUITE_P(
    Arena, Gains,
    ::testing::Values(GainCase{"OneGainOverTwoLevels", {350}, 3, 50, {1, 2}},
                      GainCase{"TwoGainsSameEnd", {150, 200}, 3, 50, {1, 2}},
                      GainCase{"ExactlyTheRequirement", {100}, 2, 0, {1}},
                      GainCase{"JustShort", {99}, 1, 99, {}},
                      GainCase{"PastTheFinalLevelExpGrows", {1000, 9000}, 5, 9000, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pass compares the stat with its last seen value. The drop from 150 to 20 takes nothing away
// but becomes the new base, so the rise to 70 adds 50 and brings the experience from 50 to 100.
TEST_F(UserArenaTest, ALowerRequireStatAddsNothingAndTheNextGainCountsFromThere) {
  Season();
  Gain(150);
  UserData::SetStat(ids::kTrophy, StatValue(20));
  EXPECT_EQ(Pass().Level(), 2);
  EXPECT_EQ(Pass().EXP(), 50);
  UserData::SetStat(ids::kTrophy, StatValue(70));
  EXPECT_EQ(Pass().EXP(), 100);
}

TEST_F(UserArenaTest, BuyingThePremiumLineOpensThePassedLevelsAndLaterOnesOnBothLines) {
  Season();
  // 600 is exactly 100 + 200 + 300, so the pass stands at level 4 with no experience left over.
  Gain(600);  // levels 1, 2 and 3 passed
  ASSERT_EQ(Pass().Level(), 4);
  Watch();
  UserData::SetStat(ids::kPass, StatValue(1));
  EXPECT_TRUE(Pass().PaidPremium());
  EXPECT_EQ(Pass().premiumClaims, (Ids{1, 2, 3}));
  // Three levels open at once, yet listeners are told a single time.
  EXPECT_EQ(updated_, 1);
  EXPECT_EQ(probe_.count, 1);

  UserData::SetStat(ids::kPass, StatValue(0));  // only a new season takes it away
  UserData::SetStat(ids::kPass, StatValue(1));
  EXPECT_TRUE(Pass().PaidPremium());
  EXPECT_EQ(updated_, 1);

  // This meets level 4's requirement of 400 exactly, so its reward opens on both lines.
  Gain(400);
  EXPECT_EQ(Pass().claims, (Ids{1, 2, 3, 4}));
  EXPECT_EQ(Pass().premiumClaims, (Ids{1, 2, 3, 4}));
}

TEST_F(UserArenaTest, ClaimsGrantOnceAndAClaimNotWaitingChangesNothing) {
  Season();
  // 300 pays for levels 1 and 2, which leaves level 3 reached but not passed.
  Gain(300);
  UserData::SetStat(ids::kPass, StatValue(1));
  Watch();
  Pass().ClaimReward(2, true);
  // The starting 50 plus 200 for level 2 on the premium line. The free reward of the same level is
  // tracked apart and can still be claimed.
  EXPECT_EQ(CoinBalance(), 250);
  EXPECT_FALSE(Pass().CanClaimReward(2, true));
  EXPECT_TRUE(Pass().CanClaimReward(2));
  EXPECT_EQ(updated_, 1);
  EXPECT_EQ(probe_.count, 1);

  Pass().ClaimReward(2, true);
  // Level 3 is the current level and has not been passed, so its reward is not waiting yet.
  Pass().ClaimReward(3);
  EXPECT_EQ(CoinBalance(), 250);
  EXPECT_EQ(updated_, 1);
  EXPECT_EQ(probe_.count, 1);

  Pass().ClaimReward(1);
  Pass().ClaimReward(2);
  Pass().ClaimReward(1, true);
  // 250 plus 10 and 20 from the free line and 100 from the premium line.
  EXPECT_EQ(CoinBalance(), 380);
  EXPECT_FALSE(Pass().HaveRewardCanClaim());
}

// At the final level each claim needs 500 experience, pays 50 Coin and raises the level by one,
// beyond the end of the design table. Levels without a record go on using the final level's
// requirement.
TEST_F(UserArenaTest, TheFinalRewardRepeatsAndRequireNeverReadsPastTheTable) {
  Season();
  Gain(1000);
  ASSERT_EQ(Pass().Level(), 5);
  EXPECT_TRUE(Pass().IsMaxLevel());
  EXPECT_FALSE(Pass().CanClaimFinalReward());
  EXPECT_EQ(Pass().Require(), 500);
  // The 1000 trophies were all spent on the climb, so the experience is 0 and this claim must
  // change nothing.
  Pass().ClaimFinalReward();
  EXPECT_EQ(CoinBalance(), 50);

  Gain(600);
  ASSERT_TRUE(Pass().CanClaimFinalReward());
  Pass().ClaimFinalReward();
  EXPECT_EQ(CoinBalance(), 100);
  EXPECT_EQ(Pass().Level(), 6);
  // A claim sets the experience to zero: the 100 beyond the required 500 are not carried into the
  // next round.
  EXPECT_EQ(Pass().EXP(), 0);
  // Level 6 has no record: the final level is what the pass works towards.
  EXPECT_TRUE(Pass().IsMaxLevel());
  EXPECT_EQ(Pass().Require(), 500);
  EXPECT_EQ(Pass().RequireDescription(), "Win 500 trophies");

  Gain(500);
  // Enough experience alone does not raise the level here; the claim below does.
  EXPECT_EQ(Pass().Level(), 6);
  EXPECT_EQ(Pass().EXP(), 500);
  Pass().ClaimFinalReward();
  EXPECT_EQ(Pass().Level(), 7);
  EXPECT_EQ(CoinBalance(), 150);
}

TEST_F(UserArenaTest, WithoutAFinalLevelRequireAnswersNothing) {
  auto asset = Arena();
  asset["finalLevel"] = nullptr;
  Write("ArenaAsset", asset);
  Season();
  Gain(50);
  EXPECT_EQ(Pass().Level(), 1);  // no final level: nothing to climb to
  // Level 9 is set directly to get past the four records. With no final level to fall back on, the
  // requirement is 0 and the final claim is refused.
  Pass().level.SetValue(9);
  EXPECT_EQ(Pass().Require(), 0);
  EXPECT_EQ(Pass().RequireDescription(), "Win 0 trophies");
  EXPECT_FALSE(Pass().CanClaimFinalReward());
  Pass().ClaimFinalReward();
  EXPECT_EQ(Pass().Level(), 9);
}

TEST_F(UserArenaTest, OnTheDeviceClockAnEndedSeasonRestartsAtTheNextNewDay) {
  Season();
  Gain(350);
  UserData::SetStat(ids::kPass, StatValue(1));
  UserData::SetStat(ids::kLeague, StatValue(20));
  const DateTime end = Pass().nextSeasonTime;

  // Away for 40 days.
  JumpDays(40);
  // Forty days exceed the 30-day season, so its end has passed, but the pass changes only when the
  // season check runs.
  ASSERT_LT(Pass().LastSeconds(), 0);
  Season();
  EXPECT_EQ(Pass().Season(), 2);
  EXPECT_GT(Pass().nextSeasonTime, end);
  // The new end counts from the day of return, not from the old end, so the days away are not
  // taken off the new season.
  EXPECT_EQ(Pass().nextSeasonTime, Calendar::Today().AddDays(30));
  EXPECT_EQ(Pass().Level(), 1);
  EXPECT_EQ(Pass().EXP(), 0);
  EXPECT_FALSE(Pass().PaidPremium());
  EXPECT_FALSE(Pass().HaveRewardCanClaim()) << "claims left unclaimed are dropped";
  EXPECT_EQ(UserData::Stat(ids::kPass).AsInt(), 0);
  EXPECT_EQ(Pass().LeagueReward(), -1) << "a season that ends on the device sets no league reward";
}

TEST_F(UserArenaTest, TheSeasonAndThePassSurviveARestart) {
  Season();
  Gain(350);
  UserData::SetStat(ids::kPass, StatValue(1));
  Pass().ClaimReward(1);
  // The pass and the stats are separate saved objects. Both are saved here, so that the Trophy
  // value of 350 comes back together with the progress it produced.
  Pass().Save();
  UserData::Ins()->Save();
  const DateTime end = Pass().nextSeasonTime;
  Restart();
  EXPECT_EQ(Pass().Season(), 1);
  EXPECT_EQ(Pass().nextSeasonTime, end);
  EXPECT_EQ(Pass().Level(), 3);
  EXPECT_EQ(Pass().EXP(), 50);
  EXPECT_TRUE(Pass().PaidPremium());
  EXPECT_EQ(Pass().claims, (Ids{2}));
  EXPECT_EQ(Pass().premiumClaims, (Ids{1, 2}));
  // Gains count from the stat's value at load.
  Gain(250);
  // 50 + 250 is exactly level 3's 300. Had the gain been counted from 0 in place of 350, it would
  // have been 600 and left 350 experience at level 4.
  EXPECT_EQ(Pass().Level(), 4);
  EXPECT_EQ(Pass().EXP(), 0);
}

// --- the server-kept arena ---

class ServerSeason : public UserArenaTest {
 protected:
  void SetUp() override {
    UserArenaTest::SetUp();
    // The profile sends the season check to the hook; the fake is then installed and the former
    // hook kept for the teardown.
    UseServerDates(true);
    online_ = UserArena::SetServerArena(server_->Hook());
  }
  void TearDown() override {
    // The hook is static, so it is put back before the next test can use it.
    UserArena::SetServerArena(online_);
    UserArenaTest::TearDown();
  }
  std::shared_ptr<ServerArena> server_ = std::make_shared<ServerArena>();
  UserArena::ServerArena online_;
};

TEST_F(ServerSeason, ANewServerSeasonSetsTheLeagueRewardThenResetsThePass) {
  // These fields imitate a player in the middle of season 4, so the server's 5 counts as a new
  // season with an earlier one to reward.
  Pass().season = 4;
  Pass().level.SetValue(3);
  Pass().claims = {1, 2};
  UserData::SetStat(ids::kLeague, StatValue(20));
  const DateTime end = Calendar::Now().AddDays(7);
  server_->answer = zelko::ArenaInfo{5, end};
  Season();
  EXPECT_EQ(Pass().Season(), 5);
  EXPECT_EQ(Pass().nextSeasonTime, end);
  // A League stat of 20 matches the second league in the design, whose reward is 2000 Coin: 50 +
  // 2000 = 2050.
  EXPECT_EQ(Pass().LeagueReward(), 2);
  EXPECT_TRUE(Pass().CanClaimLeagueReward());
  EXPECT_EQ(Pass().Level(), 1);
  EXPECT_TRUE(Pass().claims.empty());

  int claimed = 0;
  Pass().onLeagueRewardClaimed.Add([&] { ++claimed; });
  Pass().ClaimLeagueReward();
  EXPECT_EQ(CoinBalance(), 2050);
  EXPECT_EQ(Pass().LeagueReward(), -1);
  EXPECT_EQ(claimed, 1);
  // The first claim put the league reward back to -1, so a repeat neither pays nor raises the
  // event.
  Pass().ClaimLeagueReward();
  EXPECT_EQ(CoinBalance(), 2050);
  EXPECT_EQ(claimed, 1);
}

// The pass is still at season 0, so no season was played before this one and the League stat of 30
// earns nothing.
TEST_F(ServerSeason, TheFirstServerSeasonGivesNoLeagueReward) {
  UserData::SetStat(ids::kLeague, StatValue(30));
  server_->answer = zelko::ArenaInfo{5, Calendar::Now().AddDays(7)};
  Season();
  EXPECT_EQ(Pass().Season(), 5);
  EXPECT_EQ(Pass().LeagueReward(), -1);
  EXPECT_EQ(Pass().Level(), 1);
}

TEST_F(ServerSeason, TheSameSeasonOnlyMovesItsEndAndNoAnswerOrAFailureChangesNothing) {
  server_->answer = zelko::ArenaInfo{3, Calendar::Now().AddDays(2)};
  Season();
  Gain(150);
  const DateTime later = Calendar::Now().AddDays(3);
  // The season number is the same, so only the end moves; the 150 trophies stay as level 2 with 50
  // experience.
  server_->answer = zelko::ArenaInfo{3, later};
  Season();
  EXPECT_EQ(Pass().nextSeasonTime, later);
  EXPECT_EQ(Pass().Level(), 2);
  EXPECT_EQ(Pass().EXP(), 50);

  // An empty answer is tried first, then a failing call. Neither may touch the season, its end or
  // the level, and the failure ends up in the log.
  server_->answer.reset();
  Season();
  server_->fail = true;
  Season();
  EXPECT_EQ(server_->calls, 4);
  EXPECT_EQ(Pass().Season(), 3);
  EXPECT_EQ(Pass().nextSeasonTime, later);
  EXPECT_EQ(Pass().Level(), 2);
  EXPECT_TRUE(log_.Contains("HTTP ERROR 503"));
}

TEST_F(ServerSeason, TheLocalServerGivesItsSeasonOnItsOwnClock) {
  // The online services' arena, served by this machine's cloud function on a clock of its own.
  UserArena::SetServerArena(online_);
  const DateTime serverNow(2024, 3, 20, 6, 0, 0, platform::DateTimeKind::Utc);
  platform::firebase::FunctionsServer::SetClock([serverNow] { return serverNow; });
  // Seasons last seven days from 1 January 2024. 20 March is 79 days later, so 11 full weeks have
  // passed and the twelfth runs until day 84, 25 March.
  platform::firebase::FunctionsServer::SetArenaSeasons(DateTime(2024, 1, 1, platform::DateTimeKind::Utc),
                                                       platform::TimeSpan(7, 0, 0, 0));
  Season();
  EXPECT_EQ(Pass().Season(), 12) << "the twelfth week since the first start";
  const double left = (DateTime(2024, 3, 25, platform::DateTimeKind::Utc) - serverNow).TotalSeconds();
  // The server's clock stands at 06:00 on the 20th, which leaves 4 days and 18 hours, or 410400
  // seconds, to be added to the device's now.
  EXPECT_NEAR((Pass().nextSeasonTime - Calendar::Now()).TotalSeconds(), left, 1e-3)
      << "counted from the device's now, whatever its date";
  EXPECT_EQ(Pass().Level(), 1);
}

// --- the cloud mirror ---

class UserArenaCloud : public UserArenaTest {
 protected:
  std::shared_ptr<zelko::FirestoreUserData> Connect() { return ConnectTo(Pass()); }
};

TEST_F(UserArenaCloud, ANewSeasonWritesTheWholeRecordAndProgressItsFields) {
  UseRemoteStorage();
  const auto doc = Connect();
  EXPECT_FALSE(doc->Arena) << "a created document gets no arena";
  Season();
  ASSERT_TRUE(doc->Arena);
  EXPECT_EQ(doc->Arena->Season, 1);
  EXPECT_EQ(doc->Arena->Level, 1);
  EXPECT_EQ(doc->Arena->NextRefreshTime, Pass().nextSeasonTime);
  ASSERT_TRUE(doc->requests.count("Arena"));
  EXPECT_EQ(doc->requests.at("Arena")["Season"], 1);
  // Emptied so that the next comparison sees only what the gain wrote and not the full record from
  // the season start.
  doc->requests.clear();

  Gain(350);
  // Progress is sent as dotted paths to single fields, not as a new record. The set includes
  // fields the gain left unchanged, such as Premium and the empty premium claims.
  EXPECT_EQ(doc->requests, (Updates{{"Arena.Premium", false},
                                    {"Arena.Level", 3},
                                    {"Arena.Exp", 50},
                                    {"Arena.Claims", Ids{1, 2}},
                                    {"Arena.PremiumClaims", Ids{}}}));
}

TEST_F(UserArenaCloud, ADocumentWithoutArenaStartsTheFirstSeason) {
  UseRemoteStorage();
  // The document exists but holds no arena, so connecting must start the first season by itself
  // and queue the new record for writing.
  store_->documents["Users/u1"] = nlohmann::json{{"ProfileId", "p"}};
  const auto doc = Connect();
  EXPECT_EQ(Pass().Season(), 1);
  EXPECT_EQ(Pass().Level(), 1);
  ASSERT_TRUE(doc->Arena);
  EXPECT_TRUE(doc->requests.count("Arena"));
}

TEST_F(UserArenaCloud, ADocumentsArenaIsTakenAndGainsCountFromTheStatsValue) {
  UseRemoteStorage();
  // Set before connecting, so these 40 trophies become the base. The next 50 count as 50 and lift
  // the stored 150 experience to level 2's 200.
  UserData::SetStat(ids::kTrophy, StatValue(40));
  zelko::RemoteArena record;
  record.Season = 7;
  record.Premium = true;
  record.Level = 2;
  record.Exp = 150;
  record.LeagueClaim = 1;
  record.Claims = {1};
  record.PremiumClaims = {1};
  record.NextRefreshTime = Calendar::Now().AddDays(4);
  store_->documents["Users/u1"] = nlohmann::json{{"Arena", zelko::json_io::Write(record)}};
  Connect();
  EXPECT_EQ(Pass().Season(), 7);
  EXPECT_TRUE(Pass().PaidPremium());
  EXPECT_EQ(Pass().Level(), 2);
  EXPECT_EQ(Pass().EXP(), 150);
  EXPECT_EQ(Pass().LeagueReward(), 1);
  EXPECT_EQ(Pass().claims, (Ids{1}));
  EXPECT_EQ(Pass().nextSeasonTime, record.NextRefreshTime);
  Gain(50);
  EXPECT_EQ(Pass().Level(), 3);
  EXPECT_EQ(Pass().claims, (Ids{1, 2}));
  // The premium line came from the document, so the level passed after loading opens on both
  // lines.
  EXPECT_EQ(Pass().premiumClaims, (Ids{1, 2}));
}

}  // namespace
}  // namespace cloud_test
