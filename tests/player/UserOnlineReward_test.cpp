/*
 * Tests of a daily ladder of rewards for time spent online. The first login pass of a day lays out
 * the slots by minutes; counted time then lets ClaimReward pay the current slot and move on. Most
 * tests begin with NewDay, move the clock, claim, and read the current slot and the coin balance,
 * which starts at 50. Restarts show what is saved, and the cloud tests at the end compare the
 * remote record with the ladder in both directions.
 */
#include "player/UserOnlineReward.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "definitions/LayerAsset.h"
#include "definitions/LayerHelper.h"
#include "online/RemoteDataManager.h"
#include "platform/Random.h"
#include "player/SeasonDesign.h"

namespace cloud_test {
namespace {

using platform::Calendar;
using zelko::OnlineReward;
using zelko::UserOnlineReward;

// Steps of 5, 30 and 10 minutes (listed out of order), paying 5, 30 and 10 Coin; a layer of the Rank
// stat offers three bundles for each of the 5- and 10-minute steps.
constexpr int32_t kFive = 71, kThirty = 73, kTen = 72, kLayer = 910;

std::shared_ptr<zelko::OnlineRewardDetail> Step(int32_t id, int minutes) {
  auto step = std::make_shared<zelko::OnlineRewardDetail>(std::to_string(minutes) + " min");
  step->id = id;
  step->minutes = minutes;
  // Each step pays as many coins as it has minutes, so the balance tells which steps were paid.
  // Bundle ids are ten times the step id, such as 710 for step 71.
  auto bundle = Coins(minutes);
  bundle->id = id * 10;
  step->rewards = {bundle};
  return step;
}

nlohmann::json Steps(bool layered = false) {
  zelko::OnlineRewardAsset asset;
  asset.onlineRewards = {Step(kFive, 5), Step(kThirty, 30), Step(kTen, 10)};
  asset.layerEnabled = layered;
  asset.layerGroupId = ids::kRank;
  return asset;
}

// Bundle ids carry both the step and the size: 7102 is the second bundle of step 71 and pays 200.
// The 30-minute step gets no entry on purpose.
nlohmann::json Layers() {
  return RankLayer(kLayer, [](zelko::LayerDetail& layer) {
    for (int32_t step : {kFive, kTen}) {
      auto entry = std::make_shared<zelko::OnlineRewardLayer>();
      entry->onlineRewardId = step;
      for (int n = 1; n <= 3; ++n) {
        auto bundle = Coins(100 * n);
        bundle->id = step * 100 + n;
        entry->rewards.push_back(bundle);
      }
      layer.onlineRewards.push_back(entry);
    }
  });
}

class UserOnlineRewardTest : public SeasonTest {
 protected:
  void SetUp() override {
    SeasonTest::SetUp();
    Write("OnlineRewardAsset", Steps());
    Write("LayerAsset", Layers());
  }
  static UserOnlineReward& Ladder() { return *UserOnlineReward::Ins(); }
  // Runs the first login pass of a day. The task must be complete on return, because callers read
  // the ladder straight away. ASSERT_TRUE needs a void function and leaves just this helper.
  static void NewDay() {
    auto task = Ladder().UpdateNewDayLogin();
    ASSERT_TRUE(task.IsCompleted());
  }
  static std::vector<int32_t> Order() {
    std::vector<int32_t> out;
    for (const auto& slot : Ladder().Rewards()) out.push_back(slot->id);
    return out;
  }
  // Gives -1 once no slot is left to claim, an id that none of the steps has.
  static int32_t Current() {
    const auto slot = Ladder().CurrentReward();
    return slot ? slot->id : -1;
  }
};

TEST_F(UserOnlineRewardTest, TheFirstLoginPassLaysOutTheLadderInOrderOfMinutes) {
  EXPECT_TRUE(Ladder().Rewards().empty());
  EXPECT_EQ(Ladder().CurrentReward(), nullptr);
  int refreshed = 0;
  Ladder().onRefreshed.Add([&] { ++refreshed; });
  NewDay();
  EXPECT_EQ(refreshed, 1);
  // The asset lists 5, 30, 10; the ladder is sorted by minutes.
  EXPECT_EQ(Order(), (std::vector<int32_t>{kFive, kTen, kThirty}));
  EXPECT_EQ(Current(), kFive);
  EXPECT_TRUE(Ladder().FirstTimeReceive());
  EXPECT_EQ(Ladder().onlineRewards.Find(kTen)->get()->rewardId, kTen * 10);
  EXPECT_EQ(Ladder().Rewards()[0]->ToString(), "5 Minutes");
  // The next reset is the start of tomorrow.
  EXPECT_EQ(Ladder().refreshTime.LocalTime(), Calendar::Today().AddDays(1));
  EXPECT_NEAR(Ladder().LastSeconds(), (Calendar::Today().AddDays(1) - Calendar::Now()).TotalSeconds(), 1e-6);
  // The first-time flag stays set until it is switched off here; the next daily reset sets it
  // again.
  Ladder().DisableFirstTime();
  EXPECT_FALSE(Ladder().FirstTimeReceive());
}

TEST_F(UserOnlineRewardTest, EachSlotNeedsItsMinutesCountedSinceThePreviousClaim) {
  NewDay();
  int claimed = 0;
  Ladder().onRewardClaimed.Add([&](OnlineReward&) { ++claimed; });

  // ClaimReward adds the elapsed time itself, so no update call is needed. A claim that comes too
  // early keeps the time: 299.5 + 0.5 reaches the limit, which is inclusive.
  Advance(299.5, 0.5);
  Ladder().ClaimReward();
  EXPECT_EQ(Current(), kFive) << "299.5 s of a 5-minute slot";
  EXPECT_EQ(claimed, 0);
  Advance(0.5, 0.5);
  Ladder().ClaimReward();  // exactly 300 s
  EXPECT_EQ(Current(), kTen);
  EXPECT_EQ(claimed, 1);
  // 50 at the start plus 5. A successful claim also sets the counted time back to 0.
  EXPECT_EQ(CoinBalance(), 55);
  EXPECT_EQ(Ladder().OnlineDuration(), 0);

  // 300 of the 600 seconds the next slot needs. The refused claim keeps them, so the second 300
  // completes it.
  Advance(300, 1.0);
  Ladder().ClaimReward();
  EXPECT_EQ(Current(), kTen) << "10 more minutes, not 5";
  Advance(300, 1.0);
  Ladder().ClaimReward();
  EXPECT_EQ(Current(), kThirty);
  Advance(1800, 2.0);
  Ladder().ClaimReward();
  EXPECT_EQ(Ladder().CurrentReward(), nullptr);
  EXPECT_EQ(CoinBalance(), 95);
  EXPECT_EQ(claimed, 3);

  // All claimed: a claim only counts the time.
  Advance(60, 1.0);
  Ladder().ClaimReward();
  EXPECT_NEAR(Ladder().OnlineDuration(), 60, 1e-3);
  EXPECT_EQ(claimed, 3);
}

TEST_F(UserOnlineRewardTest, TimeInTheBackgroundCountsFromThePause) {
  NewDay();
  Advance(60, 1.0);
  // Pausing adds the running stretch at once. The time away is added by the first update after the
  // return: 60 + 1200 = 1260 seconds.
  platform::Application::Pause(true);
  EXPECT_NEAR(Ladder().OnlineDuration(), 60, 1e-3);
  // Twenty minutes away.
  JumpDays(20.0 / (24 * 60));
  platform::Application::Pause(false);
  Ladder().UpdateOnlineDuration();
  EXPECT_NEAR(Ladder().OnlineDuration(), 21 * 60, 1e-2);
}

TEST_F(UserOnlineRewardTest, OnlyTheFirstLoginPassOfADayResetsTheLadder) {
  NewDay();
  Advance(300, 1.0);
  Ladder().ClaimReward();
  Ladder().DisableFirstTime();
  // Later the same day: a login pass that is not the first one, and one that is but not yet due.
  Ladder().UpdateLogin();
  NewDay();
  EXPECT_EQ(Current(), kTen);
  EXPECT_FALSE(Ladder().FirstTimeReceive());

  // The reset is due now, but UpdateLogin alone does not perform it; it waits for the first login
  // pass.
  JumpDays(1);
  Ladder().UpdateLogin();
  EXPECT_EQ(Current(), kTen) << "passed, but not reset outside the first login pass";
  NewDay();
  EXPECT_EQ(Current(), kFive);
  EXPECT_TRUE(Ladder().FirstTimeReceive());
  EXPECT_EQ(Ladder().OnlineDuration(), 0);
  EXPECT_EQ(Ladder().refreshTime.LocalTime(), Calendar::Today().AddDays(1));
}

TEST_F(UserOnlineRewardTest, TheCountedTimeAndTheSlotsSurviveARestartTheLastStretchDoesNot) {
  NewDay();
  Advance(300, 1.0);
  Ladder().ClaimReward();
  Advance(120, 1.0);
  Ladder().UpdateOnlineDuration();
  Ladder().Save();
  // Neither counted nor saved, so these 100 seconds are lost at the restart.
  Advance(100, 1.0);  // never added
  Restart();
  EXPECT_EQ(Current(), kTen);
  EXPECT_NEAR(Ladder().OnlineDuration(), 120, 1e-3);
  EXPECT_EQ(Order(), (std::vector<int32_t>{kFive, kTen, kThirty}));
  // 120 saved seconds + 480 = 600, exactly what the 10-minute slot needs.
  Advance(480, 1.0);
  Ladder().ClaimReward();
  EXPECT_EQ(Current(), kThirty);
}

TEST_F(UserOnlineRewardTest, LayerBundlesAreDrawnAtTheResetAndKeptAcrossARestart) {
  Write("OnlineRewardAsset", Steps(true));
  zelko::LayerHelper::activeLayers()[ids::kRank] = zelko::LayerAsset::Ins()->FindLayer(ids::kRank, kLayer);
  std::set<int32_t> drawn;
  // Each round seeds the generator, so the draws repeat from run to run, and jumps a day, as the
  // ladder is not laid out again before its reset is due. Twelve draws from three bundles must
  // give more than one result.
  for (int seed = 1; seed <= 12; ++seed) {
    platform::Random::InitState(static_cast<uint32_t>(seed));
    JumpDays(1);
    NewDay();
    EXPECT_EQ(Ladder().layerId, kLayer);
    // The 30-minute step has no layer entry: it is left out.
    ASSERT_EQ(Order(), (std::vector<int32_t>{kFive, kTen}));
    const int32_t five = Ladder().Rewards()[0]->rewardId;
    EXPECT_GT(five, kFive * 100);
    EXPECT_LE(five, kFive * 100 + 3);
    EXPECT_EQ(Ladder().Rewards()[0]->Reward()->id, five);
    drawn.insert(five);
  }
  EXPECT_GT(drawn.size(), 1u);
  EXPECT_TRUE(log_.Contains("step 73 has no reward to draw"));

  const int32_t five = Ladder().Rewards()[0]->rewardId;
  const int32_t ten = Ladder().Rewards()[1]->rewardId;
  Ladder().Save();
  Restart();
  // With no active layer left, the bundles have to be resolved from what the ladder saved.
  zelko::LayerHelper::activeLayers().clear();
  ASSERT_EQ(Order(), (std::vector<int32_t>{kFive, kTen}));
  EXPECT_EQ(Ladder().Rewards()[0]->rewardId, five);
  ASSERT_TRUE(Ladder().Rewards()[1]->Reward());
  EXPECT_EQ(Ladder().Rewards()[1]->Reward()->id, ten);
  Advance(300, 1.0);
  Ladder().ClaimReward();
  // Takes the bundle's number out of its id: for 7102 the balance is 50 + 100 * 2 = 250.
  EXPECT_EQ(CoinBalance(), 50 + 100 * (five - kFive * 100));
}

TEST_F(UserOnlineRewardTest, ASlotThatLostItsStepIsPassedOver) {
  NewDay();
  Ladder().Save();
  auto asset = Steps();
  asset["onlineRewards"].erase(0);  // the 5-minute step
  Write("OnlineRewardAsset", asset);
  Restart();
  // The saved slot stays in the data, but Rewards and CurrentReward skip it because its step no
  // longer resolves.
  EXPECT_EQ(Ladder().onlineRewards.size(), 3u) << "kept";
  EXPECT_EQ(Order(), (std::vector<int32_t>{kTen, kThirty}));
  EXPECT_EQ(Current(), kTen);
}

// --- the cloud mirror ---

class UserOnlineRewardCloud : public UserOnlineRewardTest {
 protected:
  std::shared_ptr<zelko::FirestoreUserData> Connect() { return ConnectTo(Ladder()); }
};

TEST_F(UserOnlineRewardCloud, QuittingSendsTheCountedSecondsAtOnce) {
  UseRemoteStorage();
  NewDay();
  const auto doc = Connect();
  ASSERT_TRUE(doc->OnlineReward);
  EXPECT_EQ(doc->OnlineReward->Datas.size(), 3u);
  EXPECT_EQ(doc->OnlineReward->NextRefreshTime, Calendar::Today());
  // Sends what the connection queued, so that the list cleared next will hold just what quitting
  // sends.
  zelko::remotedata::RemoteDataManager::Update();
  store_->sent.clear();

  // The record holds whole seconds and the fraction is cut: 200.7 becomes 200. Quitting sends it
  // without a manager update.
  Advance(200.7, 0.1);
  platform::Application::Quit();
  ASSERT_EQ(store_->sent.size(), 1u);
  ASSERT_TRUE(store_->sent[0].count("OnlineReward"));
  EXPECT_EQ(store_->sent[0].at("OnlineReward")["DurationTime"], 200);
}

TEST_F(UserOnlineRewardCloud, AResetAndAClaimWriteTheWholeRecord) {
  UseRemoteStorage();
  const auto doc = Connect();
  doc->requests.clear();
  // The reset replaces the whole record under one key, as does the claim below, so unclaimed slots
  // are sent along.
  NewDay();
  ASSERT_TRUE(doc->requests.count("OnlineReward"));
  EXPECT_EQ(doc->OnlineReward->NextRefreshTime, Calendar::Today().AddDays(1));
  EXPECT_EQ(doc->OnlineReward->Datas.size(), 3u);
  doc->requests.clear();

  Advance(300, 1.0);
  Ladder().ClaimReward();
  ASSERT_TRUE(doc->requests.count("OnlineReward"));
  const auto& sent = doc->requests.at("OnlineReward");
  EXPECT_EQ(sent["DurationTime"], 0);
  EXPECT_EQ(sent["Datas"][std::to_string(kFive)]["Claimed"], true);
  EXPECT_EQ(sent["Datas"][std::to_string(kTen)]["Claimed"], false);
}

TEST_F(UserOnlineRewardCloud, ASyncTakesTheDocumentsLadderAndTime) {
  UseRemoteStorage();
  zelko::RemoteOnlineReward record;
  record.LayerId = -1;
  record.DurationTime = 250;
  record.NextRefreshTime = Calendar::Today().AddDays(1);
  // The 5-minute slot is already claimed, so its coins are not paid again: the final balance is 50
  // + 10 = 60.
  record.Datas[std::to_string(kFive)] = zelko::RewardOnlineRewardData{kFive, kFive * 10, true};
  record.Datas[std::to_string(kTen)] = zelko::RewardOnlineRewardData{kTen, kTen * 10, false};
  record.Datas["99"] = zelko::RewardOnlineRewardData{99, 1, false};  // a step that is gone
  store_->documents["Users/u1"] = nlohmann::json{{"OnlineReward", zelko::json_io::Write(record)}};
  // NewDay is not called: slots, counted time and next reset all come from the document. The
  // record for step 99 is dropped, which leaves two slots.
  Connect();
  EXPECT_EQ(Current(), kTen);
  EXPECT_NEAR(Ladder().OnlineDuration(), 250, 1e-3);
  EXPECT_EQ(Ladder().refreshTime.LocalTime(), record.NextRefreshTime);
  EXPECT_EQ(Ladder().onlineRewards.size(), 2u);
  // 250 seconds from the document + 350 = 600, enough for the 10-minute slot.
  Advance(350, 1.0);
  Ladder().ClaimReward();
  EXPECT_EQ(Current(), -1) << "the 30-minute step is not on today's ladder";
  EXPECT_EQ(CoinBalance(), 60);
}

TEST_F(UserOnlineRewardCloud, ASignOutUploadsTheTimeWithoutCountingItTwice) {
  UseRemoteStorage();
  NewDay();
  Connect();
  zelko::remotedata::RemoteDataManager::Update();
  store_->sent.clear();
  Advance(100, 1.0);
  // Signing out adds the running 100 seconds and sends them at once. Counting goes on from there,
  // so 50 more make 150, not 250.
  Ladder().Logout();
  ASSERT_EQ(store_->sent.size(), 1u);
  EXPECT_EQ(store_->sent[0].at("OnlineReward")["DurationTime"], 100);
  Advance(50, 1.0);
  Ladder().UpdateOnlineDuration();
  EXPECT_NEAR(Ladder().OnlineDuration(), 150, 1e-3);
}

}  // namespace
}  // namespace cloud_test
