// The ironSource adapter with Amazon pre-bids, over the stand-ins of both SDKs.
#include "core/config/ProfileConfig.h"
#include "monetization/AdsFixture.h"
#include "monetization/ads/BannerController.h"
#include "monetization/ads/ironsource/IronSourceAds.h"
#include "monetization/ads/ironsource/IronSourceDisplayers.h"
#include "platform/Screen.h"
#include "platform/ads/AmazonAds.h"
#include "platform/ads/IronSourceSdk.h"

namespace ads_test {
namespace {

using platform::AmazonAds;
using platform::IronSourceAgent;
using platform::SimulatedAdNetwork;
using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::AdsNetworkID;

nlohmann::json Display(const std::string& placement, const std::string& amazonSlot) {
  return {{"networkId", "IRONSRC"}, {"order", 1}, {"placement", placement}, {"amazonSlotId", amazonSlot}};
}

// ironSource with the Amazon entry (off, as shipped: it only holds the key) and these formats.
nlohmann::json WithAmazon(std::vector<nlohmann::json> formats, nlohmann::json settings = nlohmann::json::object()) {
  // The formats and settings pass through to AdsSection; the Amazon entry is then added to the
  // networks it made.
  auto section = AdsSection({"IRONSRC"}, std::move(formats), std::move(settings));
  section["networks"].push_back({{"id", "AMAZON"}, {"enabled", false}, {"android", {{"sdkKey", "aps-key"}}}});
  return section;
}

// A format with one display. The explicit array keeps that single object from being taken as the
// list itself.
nlohmann::json Format(const std::string& type, const nlohmann::json& display) {
  return {{"type", type}, {"displays", nlohmann::json::array({display})}};
}

class IronSourceTest : public AdsTest {
 protected:
  // A profile whose debug logging (the ads' debug mode) is on or off.
  static void UseProfile(bool debugLog) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->debugLog = debugLog;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
  static IronSourceAgent& Agent() { return IronSourceAgent::Agent(); }
  static bool AdOnScreen() { return SimulatedAdNetwork::FullScreenAd() != nullptr; }
  // Searches from the newest event back and gives null if the name was not tracked. The result
  // points into the probe's own list, so read it at once instead of keeping it.
  const test_support::RecordingTrackingVendor::Event* Last(const std::string& name) const {
    const auto& events = test_support::TrackingProbe::Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
};

TEST_F(IronSourceTest, InitStartsAmazonWithItsOwnKeyAndIronSourceWithConsentAndItsAdUnits) {
  UseProfile(true);
  // Set before Init, because the consent is passed to the SDK while it starts.
  Ads::GDPRConsent = true;
  Init(WithAmazon({Format("REWARDED", Display("", ""))}));
  EXPECT_TRUE(Ads::DebugMode);
  const auto& aps = AmazonAds::settings();
  EXPECT_TRUE(aps.initialized);
  EXPECT_EQ(aps.appKey, "aps-key") << "read from the Amazon entry though it is off";
  EXPECT_TRUE(aps.testing);
  EXPECT_TRUE(aps.logging);
  EXPECT_TRUE(aps.geoLocation);
  EXPECT_EQ(aps.mraidPolicy, platform::ApsMraidPolicy::CUSTOM);
  EXPECT_EQ(aps.mraidVersions, (std::vector<std::string>{"1.0", "2.0", "3.0"}));
  EXPECT_EQ(aps.adNetwork, platform::ApsAdNetwork::IRON_SOURCE);
  EXPECT_EQ(Agent().metaData().at("is_child_directed"), "false");
  EXPECT_TRUE(Agent().trackingNetworkState());
  EXPECT_TRUE(Agent().consent());
  EXPECT_EQ(Agent().appKey(), "IRONSRC-key");
  // The SDK is started for these three units although the section has just a rewarded format.
  EXPECT_EQ(Agent().adUnits(), (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
  // The validation belongs to debug mode; the next test, with debug logging off, expects 0.
  EXPECT_EQ(Agent().integrationValidations(), 1);
  EXPECT_TRUE(Agent().adaptersDebug());
  EXPECT_TRUE(log_.Contains("Can not find creator of AMAZON") == false) << "a disabled entry is not built";
  // The app's pause goes on to the SDK.
  platform::Application::Pause(true);
  EXPECT_TRUE(Agent().paused());
  platform::Application::Pause(false);
  EXPECT_FALSE(Agent().paused());
}

TEST_F(IronSourceTest, WithoutTheAmazonEntryIronSourceStartsWithoutPreBidsAndStillServes) {
  UseProfile(false);
  // The displays still name Amazon slots, which shows that a slot without the network entry leads
  // to no bid.
  Init(AdsSection({"IRONSRC"}, {Format("INTERSTITIAL", Display("", "inter-slot")),
                                Format("BANNER", Display("", "banner-slot"))}, {{"skipAds", false}}));
  EXPECT_TRUE(log_.Contains("no AMAZON network entry; ironSource starts without Amazon pre-bids"));
  // The text after the check is evaluated only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
  EXPECT_FALSE(AmazonAds::settings().initialized);
  EXPECT_FALSE(Agent().adaptersDebug());
  EXPECT_EQ(Agent().integrationValidations(), 0);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 2));
  Ads::ShowBanner();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::BannerSize() > 0; }, 2));
  EXPECT_TRUE(AmazonAds::Requests().empty());
  EXPECT_EQ(Agent().interstitialLoads(), std::vector<std::string>{""});
  // Starts as false, so a callback that does not come makes the test fail.
  bool result = false;
  Ads::ShowInterstitial([&](bool r) { result = r; });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(result);
}

TEST_F(IronSourceTest, TheInterstitialBidIsPortraitOrLandscapeAndAWonBidGoesIntoTheLoad) {
  // The expected bid size follows the screen: 320 by 480 in both portrait positions, and the two
  // sides swapped in both landscape ones.
  struct Case {
    platform::ScreenOrientation orientation;
    int width, height;
  };
  for (const Case& c : {Case{platform::ScreenOrientation::Portrait, 320, 480},
                        Case{platform::ScreenOrientation::PortraitUpsideDown, 320, 480},
                        Case{platform::ScreenOrientation::LandscapeLeft, 480, 320},
                        Case{platform::ScreenOrientation::LandscapeRight, 480, 320}}) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    // Gives each round a new start, so the counts of one request and one load below hold for all
    // four orientations.
    platform::Application::Reset();
    // Set after the reset and before Init, since loading begins with Init and the bid takes its
    // size from the orientation at that time.
    platform::Screen::set_orientation(c.orientation);
    Init(WithAmazon({Format("INTERSTITIAL", Display("", "inter-slot"))}));
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
    ASSERT_EQ(AmazonAds::Requests().size(), 1u);
    const auto& bid = AmazonAds::Requests()[0];
    EXPECT_EQ(bid.kind, "video");
    EXPECT_EQ(bid.width, c.width);
    EXPECT_EQ(bid.height, c.height);
    EXPECT_EQ(bid.slotId, "inter-slot");
    ASSERT_EQ(Agent().interstitialLoads().size(), 1u);
    // The won bid travels as JSON text, with its data under the name of the format.
    const auto data = nlohmann::json::parse(Agent().interstitialLoads()[0]);
    EXPECT_EQ(data["interstitial"]["slotId"], "inter-slot");
    // The cast relies on ironSource having the one display of this format, so the first displayer
    // is its interstitial.
    auto* displayer = static_cast<zelko::ads::IronSourceInterstitial*>(
        Ads::GetAdsController(AdsType::INTERSTITIAL)->displayers().front().get());
    ASSERT_NE(displayer->interstitialVideoAdRequest, nullptr);
    EXPECT_EQ(displayer->interstitialVideoAdRequest->width(), c.width);
  }
}

TEST_F(IronSourceTest, AFailedBidNeverStopsTheLoad) {
  // Set before Init, which leads straight to the first bid request.
  Sim("amazon", AdFormat::Interstitial).fill = false;
  Init(WithAmazon({Format("INTERSTITIAL", Display("", "inter-slot"))}, {{"skipAds", false}}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
  EXPECT_EQ(AmazonAds::Requests().size(), 1u);
  // The one load comes after the failed bid and carries no data, so a lost bid costs the bid data
  // but not the ad.
  EXPECT_EQ(Agent().interstitialLoads(), std::vector<std::string>{""}) << "loaded without bid data";
  Ads::ShowInterstitial();
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  ASSERT_TRUE(AdvanceUntil([&] { return Last("ad_impression") != nullptr; }, 0.2));
  // Without a bid the network itself is named as the source; the next test shows the name given
  // when a bid has won.
  EXPECT_EQ(Last("ad_impression")->parameters.at("ad_source"), "ironSource");
}

TEST_F(IronSourceTest, AnInterstitialCyclesThroughTheFacadeAndAShowFailureEndsTheShowAndLoadsAgain) {
  // The revenue that the network reports for an impression; it is checked in the tracked event
  // below.
  Sim("ironsrc", AdFormat::Interstitial).paidValue = 0.004;
  // The app-open format has no display of its own here. Its controller serves as a witness,
  // because Displayable() is false while another ad has the screen.
  Init(WithAmazon({Format("INTERSTITIAL", Display("", "inter-slot")), AdsFormat("APP_OPEN", {})}, {{"skipAds", false}}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
  std::vector<bool> results;
  Ads::ShowInterstitial([&](bool r) { results.push_back(r); });
  // A full-screen ad stops the game's time, so a time scale of 0 marks the start of the show.
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 0; }, 1));
  EXPECT_TRUE(AdOnScreen());
  ASSERT_TRUE(AdvanceUntil([&] { return Last("ad_impression") != nullptr; }, 0.2));
  const auto* impression = Last("ad_impression");
  EXPECT_EQ(impression->parameters.at("ad_platform"), "ironSource");
  EXPECT_EQ(impression->parameters.at("medium"), "ironsrc");
  EXPECT_EQ(impression->parameters.at("ad_source"), "APS") << "the won bid served";
  EXPECT_EQ(impression->parameters.at("ad_format"), "interstitial");
  EXPECT_EQ(impression->parameters.at("currency"), "USD");
  // Event parameters are text, so the value is turned back into a number before it is compared.
  EXPECT_EQ(std::stod(impression->parameters.at("value")), 0.004);
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(results, std::vector<bool>{true});
  // Time runs again a little after the close, not within the same call, hence the short wait.
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 1; }, 0.2));
  EXPECT_EQ(AmazonAds::Requests().size(), 2u) << "the close loads the next, behind a new bid";

  // Changed after the first show has ended, so that the ad loaded next is the one that fails.
  Sim("ironsrc", AdFormat::Interstitial).showFails = true;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
  // Counted before the show, so that the check below finds exactly one load caused by its failure.
  const size_t loads = Agent().interstitialLoads().size();
  Ads::ShowInterstitial([&](bool r) { results.push_back(r); });
  // The show counts as running from the moment it is asked for, even though no ad will appear.
  EXPECT_FALSE(Ads::GetAdsController(AdsType::APP_OPEN)->Displayable());
  // The first result came from the show that worked, so a size of 2 means that the failed show has
  // answered.
  ASSERT_TRUE(AdvanceUntil([&] { return results.size() == 2; }, 1));
  EXPECT_EQ(results.back(), false);
  EXPECT_FALSE(Ads::IsShowing(AdsType::INTERSTITIAL));
  EXPECT_TRUE(Ads::GetAdsController(AdsType::APP_OPEN)->Displayable()) << "the failed show ended";
  ASSERT_TRUE(AdvanceUntil([&] { return Agent().interstitialLoads().size() == loads + 1; }, 2)) << "and loads again";
  // The displayer recovers by itself: once shows work again, waiting is enough to get the next ad.
  Sim("ironsrc", AdFormat::Interstitial).showFails = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
}

TEST_F(IronSourceTest, RewardedVideosAreKeptLoadedByTheSdkAndReportTheirRewardOnlyWhenItCameBeforeTheClose) {
  Init(WithAmazon({Format("REWARDED", Display("", ""))}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2)) << "loaded though nothing asked";
  auto* displayer = Ads::GetAdsController(AdsType::REWARDED)->displayers().front().get();
  // Collects the signals in the order they come, because the order is part of what is checked.
  std::vector<std::string> heard;
  // Holds the three connections for the whole test, so the same spies serve both rounds.
  std::vector<platform::Connection> spies;
  spies.push_back(displayer->onAdsShowCompleted.Connect([&] { heard.push_back("completed"); }));
  spies.push_back(displayer->onAdsCancel.Connect([&] { heard.push_back("cancel"); }));
  spies.push_back(displayer->onAdsHide.Connect([&] { heard.push_back("hide"); }));
  struct Case {
    bool rewardAfterClose;
    bool expected;
  };
  // In the first round the reward comes before the close and the result is true. In the second it
  // comes after, when the show has already ended without one, so the result is false.
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.rewardAfterClose);
    // The spies stay connected between rounds, so the signals of the round before have to be
    // cleared.
    heard.clear();
    Agent().rewardAfterClose = c.rewardAfterClose;
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2));
    std::vector<bool> results;
    Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
    ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
    EXPECT_EQ(Agent().lastRewardedPlacement(), "DefaultRewardedVideo") << "an empty placement: the SDK's own";
    ASSERT_TRUE(ClickClose());
    EXPECT_EQ(results, std::vector<bool>{c.expected});
    // Whether the show was completed or cancelled is told before hide, and just one of the two is
    // heard.
    EXPECT_EQ(heard, (std::vector<std::string>{c.expected ? "completed" : "cancel", "hide"}));
    // Waits until the game runs again, so that the next round does not begin during the end of
    // this show.
    ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 1; }, 0.2));
  }
}

TEST_F(IronSourceTest, ARewardedShowFailureReportsHideAndNoReward) {
  Sim("ironsrc", AdFormat::Rewarded).showFails = true;
  Init(WithAmazon({Format("REWARDED", Display("my-placement", ""))}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2));
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  // No ad opens, so there is nothing to close; the callback has to come from the failure itself.
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{false});
  // A placement that is set reaches the SDK unchanged, even for a show that fails.
  EXPECT_EQ(Agent().lastRewardedPlacement(), "my-placement");
  EXPECT_FALSE(Ads::IsShowing(AdsType::REWARDED));
  Sim("ironsrc", AdFormat::Rewarded).showFails = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2)) << "the SDK loads again";
}

TEST_F(IronSourceTest, NothingLoadedIsNotAvailableAndTheWaterfallGoesOnToTheNextNetwork) {
  // Set before Init so that ironSource has no ad from its very first load.
  Sim("ironsrc", AdFormat::Rewarded).fill = false;
  Sim("ironsrc", AdFormat::Interstitial).fill = false;
  auto section = WithAmazon({AdsFormat("REWARDED", {{"IRONSRC", 1, ""}, {"APPLOVIN", 2, "max-r"}}),
                             AdsFormat("INTERSTITIAL", {{"IRONSRC", 1, ""}, {"APPLOVIN", 2, "max-i"}})},
                            {{"skipAds", false}});
  // WithAmazon lists just ironSource and Amazon, so the second network has to be added before the
  // displays can use it.
  section["networks"].push_back({{"id", "APPLOVIN"}, {"enabled", true}});
  Init(section);
  // A fixed time, because there is no event to wait for when nothing loads. It also gives the
  // other network time to load.
  Advance(2);
  for (AdsType type : {AdsType::REWARDED, AdsType::INTERSTITIAL}) {
    SCOPED_TRACE(zelko::ads::ToString(type));
    auto* controller = Ads::GetAdsController(type);
    EXPECT_EQ(controller->displayers()[0]->NetworkName(), "ironsrc");
    EXPECT_FALSE(controller->displayers()[0]->Available()) << "nothing loaded, in a development build too";
    // The controller goes through its displayers by their order. ironSource, with order 1, has
    // nothing, so order 2 is taken.
    ASSERT_NE(controller->AvailableDisplayer(), nullptr);
    EXPECT_EQ(controller->AvailableDisplayer()->NetworkName(), "applovin");
  }
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  EXPECT_EQ(SimulatedAdNetwork::FullScreenAd()->network().name(), "applovin");
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(IronSourceTest, BannerLoadsBehindABidWhenWantedAndEachBannerImpressionStartsTheNextBid) {
  // One density-independent pixel is 1/160 inch, so at 320 dpi it covers two pixels and the
  // 50-high banner measures 100.
  platform::Screen::SetDpi(320);
  Sim("ironsrc", AdFormat::Banner).paidValue = 0.0005;
  Init(WithAmazon({Format("BANNER", Display("", "banner-slot"))}));
  // Lets time pass first, to show that the controller does not load a banner on its own.
  Advance(1);
  EXPECT_TRUE(AmazonAds::Requests().empty()) << "nothing loads before a banner is wanted";
  // The cast holds because the controller of the banner type is a BannerController.
  auto* banner = static_cast<zelko::ads::BannerController*>(Ads::GetAdsController(AdsType::BANNER));
  ASSERT_NE(banner->IronSourceBanner(), nullptr);
  Ads::ShowBanner();
  // No time has passed since ShowBanner, so the bid is requested within that call.
  ASSERT_EQ(AmazonAds::Requests().size(), 1u);
  EXPECT_EQ(AmazonAds::Requests()[0].kind, "banner");
  EXPECT_EQ(AmazonAds::Requests()[0].width, 320);
  EXPECT_EQ(AmazonAds::Requests()[0].height, 50);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::BannerSize() > 0; }, 3));
  EXPECT_FLOAT_EQ(Ads::BannerSize(), 100) << "50 density-independent pixels at 320 dpi";
  EXPECT_TRUE(Agent().bannerDisplayed());
  ASSERT_TRUE(AdvanceUntil([&] { return Last("ad_impression") != nullptr; }, 0.2));
  EXPECT_EQ(Last("ad_impression")->parameters.at("ad_format"), "banner");
  // The first request belongs to the first load and the second to the impression, so the next
  // banner has its bid early.
  EXPECT_EQ(AmazonAds::Requests().size(), 2u) << "the impression asks for the next bid";
  // The second load waits for that bid to be answered and then carries its slot, as the next check
  // shows.
  ASSERT_TRUE(AdvanceUntil([] { return Agent().bannerLoads().size() == 2; }, 3));
  EXPECT_NE(Agent().bannerLoads()[1].find("banner-slot"), std::string::npos);
  // An impression of another ad unit starts no bid; one without revenue reports 0.
  Agent().reportsRevenue = false;
  // Raised by hand with a rewarded unit and no revenue, which tests both points with one event.
  platform::IronSourceEvents::onImpressionDataReadyEvent({"rewarded_video", "ironSource", "Bidding", std::nullopt});
  // Still 2: the handler looks at the unit, so impressions of other formats do not drive the
  // banner's bids.
  EXPECT_EQ(AmazonAds::Requests().size(), 2u);
  EXPECT_EQ(std::stod(Last("ad_impression")->parameters.at("value")), 0);
  Ads::HideBanner();
  EXPECT_FALSE(Agent().bannerDisplayed());
}

TEST_F(IronSourceTest, AFailedBannerLoadIsReportedAndTriedAgainAfterTheReloadInterval) {
  Sim("ironsrc", AdFormat::Banner).fill = false;
  // A short reload interval of four seconds, which the timing below is built around.
  Init(AdsSection({"IRONSRC"}, {Format("BANNER", Display("", ""))}, {{"adsReloadInterval", 4}}));
  std::vector<std::string> failures;
  auto* displayer = Ads::GetAdsController(AdsType::BANNER)->displayers().front().get();
  // Joins the code and the message into one text, so a single comparison covers both.
  auto spy = displayer->onAdsLoadFailed.Connect(
      [&](int32_t code, const std::string& message) { failures.push_back(std::to_string(code) + " " + message); });
  Ads::ShowBanner();
  ASSERT_TRUE(AdvanceUntil([&] { return !failures.empty(); }, 1));
  EXPECT_EQ(failures, std::vector<std::string>{"3 No fill"});
  EXPECT_FALSE(displayer->IsAdReady);
  // Stops just short of the four seconds to show that no load comes early. The next step allows
  // 0.2 more, so the second load has to come close to the interval.
  Advance(3.9);
  EXPECT_EQ(Agent().bannerLoads().size(), 1u);
  ASSERT_TRUE(AdvanceUntil([] { return Agent().bannerLoads().size() == 2; }, 0.2));
}

TEST_F(IronSourceTest, FormatsIronSourceDoesNotServeAreLeftOutWithTheirError) {
  // Both formats are set up like served ones, so the messages come from the network having no
  // creator for them.
  Init(WithAmazon({Format("NATIVE", Display("", "")), Format("RWD_INTER", Display("", ""))}));
  EXPECT_TRUE(log_.Contains("USE_IRONSRC_ADS not defined. Can not find creators of NATIVE"));
  EXPECT_TRUE(log_.Contains("USE_IRONSRC_ADS not defined. Can not find creators of RWD_INTER"));
  // The network itself is still built; just its unserved formats are left out.
  EXPECT_EQ(Ads::GetAdsNetwork(AdsNetworkID::IRONSRC)->ToString(), "ironsrc");
}

}  // namespace
}  // namespace ads_test
