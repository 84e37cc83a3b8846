// The Instant Games ads over the page stand-in, and the engine vendor's network that serves nothing.
#include "monetization/ads/fbinstant/FBInstantAds.h"

#include "monetization/AdsFixture.h"
#include "online/FBInstantPlugin.h"
#include "platform/InstantGamesPage.h"
#include "platform/Application.h"

namespace ads_test {
namespace {

using platform::InstantGamesPage;
using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::AdsNetworkID;

// Tests that want ads served open the page before calling InitAds; a page left closed is a case of
// its own.
class FBInstantAdsTest : public AdsTest {
 protected:
  void TearDown() override {
    // The page is reached through static calls, so one left open here would still be open for the
    // next test.
    InstantGamesPage::Close();
    AdsTest::TearDown();
  }
  void InitAds() {
    zelko::FBInstantPlugin::Initialize();
    // The failed-load test counts against this interval of 5: no second load after advancing 4, a
    // second one by 5.5.
    nlohmann::json settings{{"adsReloadInterval", 5}};
    // One placement per format makes displayers()[0] the one under test, and the distinct ids show
    // which format a recorded load belongs to.
    Init(AdsSection({"FB_INSTANT"},
                    {AdsFormat("REWARDED", {{"FB_INSTANT", 1, "fb-rewarded"}}),
                     AdsFormat("INTERSTITIAL", {{"FB_INSTANT", 1, "fb-inter"}}),
                     AdsFormat("BANNER", {{"FB_INSTANT", 1, "fb-banner"}})},
                    settings));
  }
  static int CallsOf(const std::string& function) {
    int n = 0;
    // Each comparison adds 0 or 1. The count runs over the calls the page has recorded, so a 2
    // after one show means the first load plus the reload.
    for (const auto& c : InstantGamesPage::Calls()) n += c.function == function;
    return n;
  }
};

TEST_F(FBInstantAdsTest, WithoutThePageNothingBecomesReadyAndTheBannerShowsNothing) {
  InitAds();
  Advance(3);
  EXPECT_FALSE(Ads::IsAvailable(AdsType::REWARDED));
  EXPECT_FALSE(Ads::IsAvailable(AdsType::INTERSTITIAL));
  auto* banner = Ads::GetAdsController(AdsType::BANNER);
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(banner->displayers().size(), 1u);
  EXPECT_TRUE(banner->displayers()[0]->Available());
  // The settings name FB_INSTANT, yet with the page closed the banner's single displayer belongs
  // to the engine network, which reports itself available.
  EXPECT_EQ(banner->displayers()[0]->NetworkName(), "engine");
  // The optional tells a callback that was not called from one called with false: an empty value
  // does not equal false, so the check below fails if no answer came.
  std::optional<bool> result;
  Ads::ShowRewardAds([&](bool earned) { result = earned; });
  Advance(1);
  EXPECT_EQ(result, false);
}

// A successful show is heard as completed, hide, earned; a failed one as hide, not earned, with no
// completed. In both, the hide comes before the result callback.
TEST_F(FBInstantAdsTest, ARewardedShowReportsItsHideBeforeItsResult) {
  InstantGamesPage::Open("secret");
  InitAds();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 1));
  // Index 1 is the second call the page recorded, so this check depends on the order in which
  // set-up calls the page.
  EXPECT_EQ(InstantGamesPage::Calls()[1].argument, "fb-rewarded");

  auto* displayer = Ads::GetAdsController(AdsType::REWARDED)->displayers()[0].get();
  std::vector<std::string> heard;
  auto hide = displayer->onAdsHide.Connect([&] { heard.push_back("hide"); });
  auto completed = displayer->onAdsShowCompleted.Connect([&] { heard.push_back("completed"); });
  Ads::ShowRewardAds([&](bool earned) { heard.push_back(earned ? "earned" : "not earned"); });
  ASSERT_TRUE(AdvanceUntil([&] { return heard.size() >= 3; }, 1));
  EXPECT_EQ(heard, (std::vector<std::string>{"completed", "hide", "earned"}));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "the game runs again";
  EXPECT_EQ(CallsOf("LoadRewardedAdJS"), 2) << "loaded again after the show";

  // The shown ad is used up, so the second show has to wait for the reload. The two handlers above
  // stay connected and fill the cleared list again.
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 1));
  heard.clear();
  InstantGamesPage::FailNextShow("RewardedAd");
  Ads::ShowRewardAds([&](bool earned) { heard.push_back(earned ? "earned" : "not earned"); });
  ASSERT_TRUE(AdvanceUntil([&] { return heard.size() >= 2; }, 1));
  EXPECT_EQ(heard, (std::vector<std::string>{"hide", "not earned"}));
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(FBInstantAdsTest, AFailedLoadIsTriedAgainAfterTheReloadIntervalWithTheSamePlacement) {
  InstantGamesPage::Open("secret");
  // Set before InitAds, so that the very first load is the one that fails.
  InstantGamesPage::FailNextLoad("RewardedAd");
  InitAds();
  Advance(4);
  EXPECT_EQ(CallsOf("LoadRewardedAdJS"), 1);
  EXPECT_FALSE(Ads::IsAvailable(AdsType::REWARDED));
  // 4 + 1.5 = 5.5, just past the interval of 5, so exactly one retry is due.
  Advance(1.5);
  EXPECT_EQ(CallsOf("LoadRewardedAdJS"), 2);
  for (const auto& c : InstantGamesPage::Calls()) {
    if (c.function == "LoadRewardedAdJS") {
      EXPECT_EQ(c.argument, "fb-rewarded");
    }
  }
  EXPECT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 1));
}

TEST_F(FBInstantAdsTest, TheInterstitialReportsItsEndWhetherShownOrNot) {
  InstantGamesPage::Open("secret");
  InitAds();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 1));
  auto* displayer = Ads::GetAdsController(AdsType::INTERSTITIAL)->displayers()[0].get();
  int hides = 0;
  auto hide = displayer->onAdsHide.Connect([&] { ++hides; });
  std::vector<bool> results;
  // Set again before the second show below, so the test does not rely on the flag outlasting a
  // show.
  Ads::ForceShowInterstitial = true;
  InstantGamesPage::FailNextShow("InterstitialAd");
  Ads::ShowInterstitial([&](bool shown) { results.push_back(shown); });
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1)) << "no waiting for the show time-out";
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);

  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 1));
  Ads::ForceShowInterstitial = true;
  Ads::ShowInterstitial([&](bool shown) { results.push_back(shown); });
  ASSERT_TRUE(AdvanceUntil([&] { return results.size() == 2; }, 1));
  EXPECT_TRUE(results[1]);
  // The count runs over both shows: one hide for the failed show and one for the successful show.
  EXPECT_EQ(hides, 2);
}

TEST_F(FBInstantAdsTest, FormatsTheNetworksDoNotServeFailAtSetUp) {
  Init(AdsSection({"FB_INSTANT", "ENGINE"}, {AdsFormat("NATIVE", {{"FB_INSTANT", 1, "n"}}),
                                             AdsFormat("REWARDED", {{"ENGINE", 1, "e"}})}));
  EXPECT_TRUE(log_.Contains("USE_FB_INSTANT_ADS not defined. Can not find creators of NATIVE"));
  EXPECT_TRUE(log_.Contains("Can not find creators of REWARDED"));
  EXPECT_EQ(Ads::GetAdsNetwork(AdsNetworkID::ENGINE)->ToString(), "engine");
  auto* rewarded = Ads::GetAdsController(AdsType::REWARDED);
  // Either outcome is accepted, no controller or one without displayers, since both leave nothing
  // to show.
  EXPECT_TRUE(rewarded == nullptr || rewarded->displayers().empty());
}

}  // namespace
}  // namespace ads_test
