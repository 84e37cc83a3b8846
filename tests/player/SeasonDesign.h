#pragma once
// Design data shared by the season tests (arena, shops, online rewards, progress tracks): the player
// tests' properties with a few stats of their own, and rewards paid in Coin so a grant shows in the
// wallet.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "definitions/GatchaAsset.h"
#include "definitions/LayerAsset.h"
#include "definitions/Reward.h"
#include "player/PlayerCloudTest.h"
#include "player/PlayerDesign.h"
#include "player/UserCurrency.h"

namespace cloud_test {

namespace ids {
constexpr int32_t kTrophy = 30, kPass = 31, kLeague = 32, kRank = 33;
}  // namespace ids

// `amount` of one currency, named `name`; an empty bundle for 0.
inline std::shared_ptr<zelko::RewardDetail> Currency(int32_t contentId, int amount, const std::string& name) {
  auto reward = std::make_shared<zelko::RewardDetail>(name + " " + std::to_string(amount));
  if (amount > 0) {
    auto entry = std::make_shared<zelko::CurrencyReward>();
    entry->contentId = contentId;
    entry->amount = ::Range(static_cast<float>(amount), static_cast<float>(amount));
    reward->currencies.push_back(entry);
  }
  return reward;
}
inline std::shared_ptr<zelko::RewardDetail> Coins(int coins) { return Currency(ids::kCoin, coins, "Coins"); }
inline std::shared_ptr<zelko::RewardDetail> CashReward(int cash) { return Currency(ids::kCash, cash, "Cash"); }

// Nine lucky boxes of equal weight, box i (from 0) paying `cashOf(i)` Cash; a tap costs `coinCost` Coin.
inline std::shared_ptr<zelko::LuckyBoxesDetail> LuckyBoard(int32_t id, const std::string& name, int64_t coinCost,
                                                          const std::function<int(size_t)>& cashOf) {
  auto board = std::make_shared<zelko::LuckyBoxesDetail>(name);
  board->id = id;
  board->cost = zelko::PriceConfig(ids::kCoin, coinCost);
  for (size_t i = 0; i < board->boxes.size(); ++i) {
    board->boxes[i]->id = static_cast<int32_t>(i + 1);
    board->boxes[i]->reward = CashReward(cashOf(i));
  }
  return board;
}

// The player tests' stats plus Trophy, Pass, League and Rank (integers, not synced).
inline zelko::UserPropertyDefinition SeasonProperties() {
  auto p = PlayerProperties();
  p.stats.push_back(MakeStat(ids::kTrophy, "Trophy", zelko::StatValue(0), false, false));
  p.stats.push_back(MakeStat(ids::kPass, "Pass", zelko::StatValue(0), false, false));
  p.stats.push_back(MakeStat(ids::kLeague, "League", zelko::StatValue(0), false, false));
  p.stats.push_back(MakeStat(ids::kRank, "Rank", zelko::StatValue(0), false, false));
  return p;
}

// A layer asset with one layer `layerId` of the Rank stat's group, filled by `fill`.
inline nlohmann::json RankLayer(int32_t layerId, const std::function<void(zelko::LayerDetail&)>& fill) {
  zelko::LayerAsset asset;
  auto group = std::make_shared<zelko::LayerGroup>();
  group->id = ids::kRank;
  group->statId = ids::kRank;
  auto layer = std::make_shared<zelko::LayerDetail>("Layer");
  layer->id = layerId;
  layer->groupId = ids::kRank;
  fill(*layer);
  asset.groups = {group};
  asset.datas = {layer};
  return asset;
}

class SeasonTest : public PlayerCloudTest {
 protected:
  void SetUp() override {
    PlayerCloudTest::SetUp();
    WriteProperties(SeasonProperties());
  }
  // The device calendar jumps `days` ahead (the engine's clock does not move).
  static void JumpDays(double days) {
    const auto now = platform::Calendar::UtcNow();
    platform::Application::UseVirtualCalendar(now.AddDays(days).AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  }
  // The object's cloud updater, then the document read or created.
  template <class Data>
  std::shared_ptr<zelko::FirestoreUserData> ConnectTo(Data& data) {
    RegisterFactory();
    data.CreateRemoteUpdater();
    return LoadDocument();
  }
  static double CoinBalance() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  // The selected profile with server dates (and optionally the server-kept arena) on.
  static void UseServerDates(bool arena = false) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Server");
    profile->syncDate = true;
    profile->syncArena = arena;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
};

}  // namespace cloud_test
