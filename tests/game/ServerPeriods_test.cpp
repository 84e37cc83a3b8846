// With server dates and the server-kept arena on in the Development profile, the game boots against
// this machine's cloud functions and its shop rotation, arena season, online-reward ladder and login
// day take their periods from the server's clock, not the device's; the next launch keeps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/GlobalConfig.h"
#include "definitions/OnlineRewardAsset.h"
#include "definitions/Reward.h"
#include "definitions/ShopAsset.h"
#include "online/SyncDate.h"
#include "platform/DateTime.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/UIFlow.h"
#include "platform/firebase/FunctionsServer.h"
#include "player/UserArena.h"
#include "player/UserData.h"
#include "player/UserOnlineReward.h"
#include "player/UserShop.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace game_test {
namespace {

using nlohmann::json;
using platform::Calendar;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
namespace fb = platform::firebase;

constexpr int32_t kShop = 5501;
constexpr int32_t kCoin = 1419685461;  // the game's currencies
constexpr int32_t kCash = 210700614;
// The device's clock runs on through the boot while the server's stands still.
constexpr double kBootSeconds = 5;

class ServerPeriodsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The shipped content, with server dates on in the Development profile and a shop and an online
    // reward ladder of the test's.
    std::filesystem::copy(ZELKO_ASSETS_DIR, assets_.path(), std::filesystem::copy_options::recursive);
    const auto profiles = assets_.path() / "GameAssets" / "Profiles.json";
    json config = json::parse(std::ifstream(profiles));
    for (auto& profile : config["profiles"])
      if (profile["name"] == "Development") {
        profile["syncDate"] = true;
        profile["syncArena"] = true;
      }
    Write("Profiles", config);
    Write("ShopAsset", Shops());
    Write("OnlineRewardAsset", Ladder());
    platform::Resources::SetRoot(assets_.path());
    Clocks();
  }
  void TearDown() override {
    EngineTest::TearDown();
    platform::Resources::SetRoot({});
  }
  void Write(const std::string& type, const json& content) {
    std::ofstream(assets_.path() / "GameAssets" / (type + ".json")) << content.dump(2);
  }
  static json Shops() {
    zelko::ShopAsset asset;
    auto shop = std::make_shared<zelko::ShopDetail>();
    shop->id = kShop;
    shop->name = "Daily offers";
    shop->refreshConfig.enabled = true;
    shop->refreshConfig.maxSlot = 2;
    shop->refreshConfig.period = 15;
    asset.groups = {shop};
    for (int n = 1; n <= 3; ++n) {
      auto offer = std::make_shared<zelko::ShopItemDetail>("Offer " + std::to_string(n));
      offer->id = kShop * 10 + n;
      offer->shopId = kShop;
      offer->quantity = 3;
      offer->price = zelko::PriceConfig(kCoin, 5);
      offer->type = zelko::ShopItemType::Currency;
      offer->contentId = kCash;
      asset.datas.push_back(offer);
    }
    return asset;
  }
  static json Ladder() {
    zelko::OnlineRewardAsset asset;
    auto step = std::make_shared<zelko::OnlineRewardDetail>("5 min");
    step->id = 77;
    step->minutes = 5;
    step->rewards = {std::make_shared<zelko::RewardDetail>("Nothing")};
    asset.onlineRewards = {step};
    return asset;
  }
  // The server's clock, and a device whose clock is months ahead and 7 hours east of UTC.
  void Clocks() {
    fb::FunctionsServer::SetClock([this] { return serverNow_; });
    Calendar::SetLocalOffset(TimeSpan(7, 0, 0));
    platform::Application::UseVirtualCalendar(deviceUtc_.AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  }
  // One launch, up to "GoToMain" and the replies of the pushes it made.
  void Launch() {
    bool main = false;
    auto listener = platform::GameEventMessage::Connect("GoToMain", [&] { main = true; });
    ASSERT_TRUE(platform::SceneManager::LoadScene("Boot"));
    ASSERT_TRUE(test_support::StepUntil([&] { return main; }, 60));
    Advance(0.5, 0.05);
  }
  // Seconds until the server's next midnight (UTC), as the device counts them now.
  double ToServerMidnight() const { return (serverNow_.Date().AddDays(1) - serverNow_).TotalSeconds(); }

  test_support::TempDir assets_;
  DateTime serverNow_{2024, 3, 10, 15, 30, 0, DateTimeKind::Utc};
  DateTime deviceUtc_{2024, 6, 1, 2, 0, 0, DateTimeKind::Utc};
};

TEST_F(ServerPeriodsTest, TheShopsArenaAndOnlineRewardsRunOnTheServersPeriods) {
  Launch();
  ASSERT_TRUE(zelko::GlobalConfig::Ins()->SyncDate());
  ASSERT_TRUE(zelko::GlobalConfig::Ins()->SyncArena());
  const std::string player = zelko::UserData::UserId();
  ASSERT_FALSE(player.empty());

  // The server's next midnight is 8.5 hours away; the device's own would be 15 hours away.
  auto* profile = zelko::UserData::Ins();
  EXPECT_TRUE(zelko::UserData::FirstLoginDay());
  EXPECT_NEAR(profile->nextDay.DiffSeconds(), ToServerMidnight(), kBootSeconds);
  auto* online = zelko::UserOnlineReward::Ins();
  EXPECT_NEAR(online->refreshTime.DiffSeconds(), ToServerMidnight(), kBootSeconds);
  auto shop = zelko::UserShop::Ins()->Find(kShop);
  ASSERT_TRUE(shop);
  EXPECT_NEAR(shop->refreshTime.DiffSeconds(), 15 * 60, kBootSeconds);
  EXPECT_EQ(shop->ShopItems().size(), 2u);
  // Weekly seasons from 2024-01-01: the tenth, until the server's Monday.
  auto* arena = zelko::UserArena::Ins();
  EXPECT_EQ(arena->Season(), 10);
  EXPECT_NEAR((arena->nextSeasonTime - Calendar::Now()).TotalSeconds(), ToServerMidnight(), kBootSeconds);

  auto timers = zelko::SyncDate::Gets(player);
  ASSERT_TRUE(timers.IsCompletedSuccessfully());
  const auto kept = timers.Result();
  for (int32_t id : {zelko::SynchronizableTime::kNextLoginDayId, zelko::SynchronizableTime::kOnlineRewardId, kShop})
    EXPECT_EQ(kept.count(id), 1u) << "the server keeps timer " << id;

  // The next launch: an hour later on the server, the device's clock moved back five days. The login
  // day is not due, since the server says so.
  platform::Application::Quit();
  platform::Application::Reset();
  serverNow_ = serverNow_.AddSeconds(3600);
  deviceUtc_ = deviceUtc_.AddDays(-5);
  Clocks();
  Launch();
  EXPECT_EQ(zelko::UserData::UserId(), player);
  EXPECT_FALSE(zelko::UserData::FirstLoginDay());
  EXPECT_NEAR(zelko::UserData::Ins()->nextDay.DiffSeconds(), ToServerMidnight(), kBootSeconds);
  EXPECT_NEAR(zelko::UserOnlineReward::Ins()->refreshTime.DiffSeconds(), ToServerMidnight(), kBootSeconds);
  const auto again = zelko::UserShop::Ins()->Find(kShop);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ShopItems().size(), 2u);
  EXPECT_NEAR(again->refreshTime.DiffSeconds(), 15 * 60, kBootSeconds) << "rotated again: its 15 minutes had passed on the server";
  EXPECT_EQ(zelko::UserArena::Ins()->Season(), 10);
}

}  // namespace
}  // namespace game_test
