// A $1,000,000 game in a real window: the shipped ad networks serve the rewarded ad that starts it, the
// ad covers the window as the placeholder (also in a landscape window), and a click at its Close button
// pays out and starts the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/GameController.h"
#include "monetization/ads/Ads.h"
#include "platform/AdNetwork.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "support/GameWindowFixture.h"

namespace desktop_test {
namespace {

using platform::SimulatedAdNetwork;
using zelko::ads::Ads;
using zelko::ads::AdsType;

class RewardedAdWindowTest : public GameWindowTest {};

TEST_F(RewardedAdWindowTest, AMillionGameStartsOnceTheRewardedAdOnScreenIsClosedByAClick) {
  ASSERT_TRUE(platform::SceneManager::LoadScene("Boot"));
  ASSERT_TRUE(game_->StepUntil([&] { return gc() && Reachable("GameCanvas/View/MainMenu/Mode16_1M"); }, 60, kDt))
      << "the boot did not reach the menu";
  ASSERT_TRUE(game_->StepUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 10, kDt));

  ASSERT_TRUE(game_->Click("GameCanvas/View/MainMenu/Mode16_1M"));
  ASSERT_TRUE(game_->StepUntil([&] { return SimulatedAdNetwork::FullScreenAd() && Reachable("SimulatedAd/Close"); }, 5,
                               kDt))
      << "no ad over the window";
  EXPECT_EQ(SimulatedAdNetwork::FullScreenAd()->network().name(), "ironsrc") << "first in the shipped waterfall";
  EXPECT_FALSE(gc()->hasStartGame) << "the game waits for the ad";
  game_->StepSeconds(0.5, kDt);
  EXPECT_FALSE(game_->Screenshot("rewarded-ad").empty());

  // The placeholder fills a landscape window too.
  SDL_SetWindowSize(game_->window().window(), 960, 540);
  ASSERT_TRUE(game_->StepUntil([] { return platform::Screen::width() == 960; }, 5)) << "no resize event";
  game_->StepSeconds(0.5, kDt);
  EXPECT_FALSE(game_->Screenshot("rewarded-ad-landscape").empty());
  const auto close = game_->ScreenRect("SimulatedAd/Close");
  ASSERT_TRUE(close);
  EXPECT_GT(close->x, 960 / 2) << "at the top right";
  EXPECT_GT(close->y, 540 / 2);

  ASSERT_TRUE(ClickWhenReachable("SimulatedAd/Close", 5));
  ASSERT_TRUE(game_->StepUntil([&] { return gc()->hasStartGame; }, 5, kDt)) << "the reward started the game";
  EXPECT_EQ(gc()->CurrentMode(), GameMode::Mode_1000);
  EXPECT_EQ(SimulatedAdNetwork::FullScreenAd(), nullptr);
}

}  // namespace
}  // namespace desktop_test
