/*
 * Plays two whole games with simulated ads and checks that each is followed by one interstitial
 * during which game time stops and audio is paused. The fixture sets up the ad networks and waits
 * for a loaded interstitial before play begins. Callbacks on show and hide sample the scaled and
 * the real clock, and the test compares those samples once both games are over.
 */
#include "support/TrackingProbe.h"
#include "game/GameFixture.h"
#include "monetization/ads/InterstitialController.h"
#include "platform/Audio.h"
#include "platform/PlayerPrefs.h"
#include "tracking/TrackingManager.h"

namespace game_test {
namespace {

using zelko::ads::Ads;
using zelko::ads::AdsType;

class GameAdsTest : public GameTest {
 protected:
  // The shipped ads configuration without the interstitial cap; its interstitials close by themselves
  // after 2 s.
  void UseAds() {
    for (const char* network : {"applovin", "ironsrc"}) {
      auto& inter = test_support::AdsBehaviour(network, platform::AdFormat::Interstitial);
      inter.loadSeconds = 0.05;
      inter.closeAfter = 2;
    }
    auto section = zelko::ThirdPartyConfig::Ins()->adsConfig;
    section["skipAds"] = false;
    test_support::UseAdsConfig(section);
    test_support::TrackingProbe::Start();
    Ads::Init();
    // The Mode_1000 game starts only after its rewarded ad has paid out, so that format must be
    // ready too.
    UseRewardedAd(true);
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 5));
  }

  static int Tracked(const std::string& name) {
    int n = 0;
    for (const auto& e : test_support::TrackingProbe::Events()) n += e.name == name ? 1 : 0;
    return n;
  }
};

TEST_F(GameAdsTest, AnInterstitialFollowsEachGameWithTheGamePausedWhileItShows) {
  UseAds();
  // Opening fills the first two fields; the hide callback completes the same entry through
  // spans.back(), so a show must come before its hide.
  struct Span {
    double gameAtOpen = -1, realAtOpen = -1, gameAtClose = -1, realAtClose = -1;
    bool audioPaused = false;
  };
  std::vector<Span> spans;
  auto* inter = Ads::GetAdsController(AdsType::INTERSTITIAL);
  auto shown = Ads::OnInterAdShowed.Connect([&](std::string, std::string) {
    spans.push_back({platform::Time::timeAsDouble(), platform::Time::unscaledTimeAsDouble()});
  });
  auto hidden = inter->onAdsHide.Connect([&](zelko::ads::AdsDisplayer*) {
    spans.back().gameAtClose = platform::Time::timeAsDouble();
    spans.back().realAtClose = platform::Time::unscaledTimeAsDouble();
    spans.back().audioPaused = platform::Audio::pause();
  });
  for (GameMode mode : {GameMode::Mode_500, GameMode::Mode_1000}) {
    // Refuses offer 0 and takes offer 1.
    const GameRecord record = PlayGame(mode, [](int offer) { return offer == 1; });
    ASSERT_TRUE(record.returned);
    // The next game must not start under an open ad or a stopped clock.
    ASSERT_TRUE(AdvanceUntil([] { return !Ads::IsShowing(AdsType::INTERSTITIAL) && platform::Time::timeScale() == 1; }, 5));
  }
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(Tracked("interstitial"), 2);
  // Only the Mode_1000 game needs a rewarded ad.
  EXPECT_EQ(Tracked("rewarded"), 1);
  EXPECT_EQ(platform::PlayerPrefs::GetInt(zelko::ads::InterstitialController::kShowCountKey), 2);
  for (const auto& span : spans) {
    // The ad closes after 2 s of real time; 1.9 leaves room for frame steps.
    EXPECT_GE(span.realAtClose - span.realAtOpen, 1.9);
    EXPECT_LT(span.gameAtClose - span.gameAtOpen, 0.1) << "game time stands still while the ad shows";
    EXPECT_TRUE(span.audioPaused);
  }
  EXPECT_FALSE(platform::Audio::pause());
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
}

}  // namespace
}  // namespace game_test
