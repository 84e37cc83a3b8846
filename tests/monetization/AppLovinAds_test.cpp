// The AppLovin MAX adapter over the stand-in of the MAX SDK.
#include "core/config/ProfileConfig.h"
#include "monetization/AdsFixture.h"
#include "monetization/ads/applovin/AppLovinAds.h"
#include "platform/Screen.h"
#include "platform/ads/MaxSdk.h"

namespace ads_test {
namespace {

using platform::MaxSdk;
using platform::SimulatedAdNetwork;
using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::AdsNetworkID;

// Builds one INTERSTITIAL format with a single APPLOVIN display that carries two placements. An
// empty second string leaves the display with its first unit alone.
nlohmann::json Interstitial(const std::string& first, const std::string& second) {
  return {{"type", "INTERSTITIAL"},
          {"displays", {{{"networkId", "APPLOVIN"}, {"placement", first}, {"placement2nd", second}}}}};
}

class AppLovinTest : public AdsTest {
 protected:
  // Looks at the full-screen ad of the whole simulated device, whatever its network or format. It
  // takes no arguments, so tests pass it straight to AdvanceUntil as the condition.
  static bool AdOnScreen() { return SimulatedAdNetwork::FullScreenAd() != nullptr; }
  // Null until the SDK has been asked for that unit, so callers check the result before the first
  // dereference.
  static platform::SimulatedAd* Unit(AdFormat format, const std::string& adUnit) { return MaxSdk::Unit(format, adUnit); }
  // Spends the ad a unit holds, as if shown and closed behind the adapter's back (the pause it causes
  // is lifted by the next show that ends).
  static void UseUp(platform::SimulatedAd* unit) {
    // The unit is shown directly, not through a displayer, so the adapter's own show never starts.
    // The SDK still records it in MaxSdk::Shown, so tests that count shows take their mark after
    // this call.
    unit->Show();
    platform::Application::Step(1.0 / 60);
    // Show takes a frame to reach the screen, hence the single step before this check. A failing
    // ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(unit->IsShowing());
    unit->Close();
    ASSERT_FALSE(unit->IsReady());
  }
  // Replaces the profile selected in the global config, so it has to run before Init for the
  // adapter to start with this debugLog value.
  static void UseProfile(bool debugLog) {
    auto profile = std::make_shared<zelko::ProfileConfig>("Test");
    profile->debugLog = debugLog;
    zelko::GlobalConfig::Ins()->SelectedProfile = profile;
  }
};

TEST_F(AppLovinTest, DisplayersMadeBeforeTheSdkStartedAreInitialisedOnceWhenItHas) {
  // Holds the SDK's start back by one second, which opens a window where displayers exist but must
  // not yet touch the SDK.
  SimulatedAdNetwork::Get("applovin")->startSeconds = 1;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-r"}}), Interstitial("max-i", "")}));
  auto* network = static_cast<zelko::ads::AppLovinAds*>(Ads::GetAdsNetwork(AdsNetworkID::APPLOVIN));
  EXPECT_TRUE(network->PendingInit);
  EXPECT_EQ(MaxSdk::sdkKey(), "APPLOVIN-key");
  // 0.9 s stays just short of the one-second start. The wait of up to 0.3 s further down then
  // carries the clock past it, to 1.2 s at most.
  Advance(0.9);
  EXPECT_EQ(Unit(AdFormat::Rewarded, "max-r"), nullptr) << "no SDK call before it started";
  EXPECT_EQ(Unit(AdFormat::Interstitial, "max-i"), nullptr);
  ASSERT_TRUE(AdvanceUntil([&] { return !network->PendingInit; }, 0.3));
  ASSERT_NE(Unit(AdFormat::Rewarded, "max-r"), nullptr);
  // A displayer initialised both at registration and at the SDK's start would have loaded twice.
  EXPECT_EQ(Unit(AdFormat::Rewarded, "max-r")->loads(), 1);
  EXPECT_EQ(Unit(AdFormat::Interstitial, "max-i")->loads(), 1);
  // Subscribed once: one load raises one availability notice.
  int loaded = 0;
  Ads::Subscribe(AdsType::REWARDED, this, [&](Ads*) { ++loaded; }, false);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 1));
  // Leaves time for a second notice from the same load to arrive before the count is checked.
  Advance(0.5);
  EXPECT_EQ(loaded, 1);
  // The callback holds a reference to the local counter, so it has to be gone before the test
  // returns.
  Ads::Unsubscribe(AdsType::REWARDED, this);
  // One made after the start is initialised at once.
  zelko::ads::DisplayConfig banner;
  banner.placement = "max-b";
  network->RegisterDisplayer(AdsType::BANNER, banner);
  // No time is advanced after the registration, so the banner must have been made within that
  // call.
  EXPECT_NE(MaxSdk::Banner("max-b"), nullptr);
}

TEST_F(AppLovinTest, TheMediationDebuggerOpensOnlyWithBothSwitches) {
  struct Case {
    bool debugLog, maxSDKDebug;
    int opened;
  };
  // Debugger expected only for the first case; the other two each switch off one of the flags.
  for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    // A failure is labelled with both flags as digits: "10" means debugLog on and maxSDKDebug off.
    SCOPED_TRACE(std::to_string(c.debugLog) + std::to_string(c.maxSDKDebug));
    // Each case needs a fresh application: the first opens the debugger once, and a count carried
    // over would make the second read 1 where it expects 0.
    platform::Application::Reset();
    UseProfile(c.debugLog);
    Init(AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-r"}})}, {{"maxSDKDebug", c.maxSDKDebug}}));
    Advance(0.2);
    EXPECT_EQ(MaxSdk::mediationDebuggerShown(), c.opened);
  }
}

TEST_F(AppLovinTest, AnInterstitialWithoutASecondUnitLoadsAndShowsOnlyItsFirst) {
  Init(AdsSection({"APPLOVIN"}, {Interstitial("first", "")}, {{"skipAds", false}}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 2));
  // The empty placement must not reach the SDK as a unit with an empty name.
  EXPECT_EQ(Unit(AdFormat::Interstitial, ""), nullptr);
  bool result = false;
  Ads::ShowInterstitial([&](bool r) { result = r; });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  EXPECT_EQ(MaxSdk::Shown(), std::vector<std::string>{"first"});
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(result);
  // One load at initialisation and one after the close make 2.
  EXPECT_EQ(Unit(AdFormat::Interstitial, "first")->loads(), 2) << "the close loads the next";
}

TEST_F(AppLovinTest, TheSecondUnitServesWhenOnlyItIsReadyAndAFailureOfEitherReloadsBoth) {
  Init(AdsSection({"APPLOVIN"}, {Interstitial("first", "second")}, {{"skipAds", false}, {"adsReloadInterval", 3}}));
  // The null test comes first because this condition also runs before the unit exists.
  ASSERT_TRUE(AdvanceUntil([] { return Unit(AdFormat::Interstitial, "second") && Unit(AdFormat::Interstitial, "second")->IsReady(); }, 2));
  auto* first = Unit(AdFormat::Interstitial, "first");
  auto* second = Unit(AdFormat::Interstitial, "second");
  UseUp(first);  // only the second is ready
  EXPECT_TRUE(Ads::IsAvailable(AdsType::INTERSTITIAL));
  // Taken after UseUp, whose own show of the first unit is already in the list.
  const size_t shownBefore = MaxSdk::Shown().size();
  bool result = false;
  Ads::ShowInterstitial([&](bool r) { result = r; });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  ASSERT_EQ(MaxSdk::Shown().size(), shownBefore + 1);
  EXPECT_EQ(MaxSdk::Shown().back(), "second");
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(result);

  // A failed load of one unit loads both again after the interval.
  ASSERT_TRUE(AdvanceUntil([&] { return first->IsReady() && second->IsReady(); }, 2));
  Sim("applovin", AdFormat::Interstitial).fill = false;
  // From here the second unit gets one load by hand and one from the retry, so it ends at +2,
  // while the first gets only the retry and ends at +1.
  const int firstLoads = first->loads(), secondLoads = second->loads();
  second->Load();
  // The failure arrives within 0.6 s, but the reload waits out the 3 s interval, so the first
  // unit's count has not moved yet. The next 3 s bring the clock to 3.6 s: enough for one retry,
  // too short for a second.
  Advance(0.6);  // its answer
  EXPECT_EQ(first->loads(), firstLoads);
  Advance(3);
  EXPECT_EQ(first->loads(), firstLoads + 1);
  EXPECT_EQ(second->loads(), secondLoads + 2);
}

TEST_F(AppLovinTest, AnInterstitialThatFailsToDisplayOrHasNothingReadyEndsItsShowAsFailed) {
  // APP_OPEN has no displays of its own; it is configured so that its controller exists and can be
  // asked whether the interstitial still blocks it.
  Init(AdsSection({"APPLOVIN"}, {Interstitial("first", ""), AdsFormat("APP_OPEN", {})}, {{"skipAds", false}}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 2));
  auto* displayer = Ads::GetAdsController(AdsType::INTERSTITIAL)->displayers().front().get();
  int hides = 0, failures = 0;
  auto h = displayer->onAdsHide.Connect([&] { ++hides; });
  auto f = displayer->onAdsShowFailed.Connect([&] { ++failures; });
  // Set only after the ad has loaded, so the controller finds it available and the failure comes
  // from the display itself.
  Sim("applovin", AdFormat::Interstitial).showFails = true;
  std::vector<bool> results;
  Ads::ShowInterstitial([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{false});
  // A show that fails still raises onAdsHide, once, next to onAdsShowFailed. Listeners that wait
  // for the hide are therefore released on failure too.
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Ads::GetAdsController(AdsType::APP_OPEN)->Displayable()) << "app-open ads are back";
  EXPECT_EQ(platform::Time::timeScale(), 1);
  EXPECT_EQ(Unit(AdFormat::Interstitial, "first")->loads(), 2) << "and the next loads";

  // Asked to show with nothing ready (the ad went between the controller's look and the show).
  Sim("applovin", AdFormat::Interstitial).showFails = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }, 2));
  UseUp(Unit(AdFormat::Interstitial, "first"));
  ASSERT_FALSE(displayer->Available());
  // Read after UseUp, so that only a show made by the displayer itself could raise it.
  const size_t shown = MaxSdk::Shown().size();
  // Called on the displayer directly, to get past the availability check made before it on the
  // normal path.
  displayer->Show();
  EXPECT_EQ(MaxSdk::Shown().size(), shown) << "nothing shown";
  // The counters run on from the first half: 1 from the display failure plus 1 from this empty
  // show. UseUp in between must add to neither.
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(hides, 2);
}

TEST_F(AppLovinTest, RewardedAdsCycleThroughTheFacadeAndADisplayFailureEndsTheShowWithoutReward) {
  // Set before Init so that the very first load fails and availability can only come from a retry.
  Sim("applovin", AdFormat::Rewarded).fill = false;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-r"}})}, {{"adsReloadInterval", 1}}));
  Advance(1);
  EXPECT_FALSE(Ads::IsAvailable(AdsType::REWARDED)) << "nothing loaded, in a development build too";
  Sim("applovin", AdFormat::Rewarded).fill = true;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 3)) << "the failed load was retried";

  auto* displayer = Ads::GetAdsController(AdsType::REWARDED)->displayers().front().get();
  // One list for all four signals, so the checks cover their order and also prove that the others
  // stayed silent.
  std::vector<std::string> heard;
  std::vector<platform::Connection> spies;
  spies.push_back(displayer->onAdsShowCompleted.Connect([&] { heard.push_back("completed"); }));
  spies.push_back(displayer->onAdsCancel.Connect([&] { heard.push_back("cancel"); }));
  spies.push_back(displayer->onAdsShowFailed.Connect([&] { heard.push_back("failed"); }));
  spies.push_back(displayer->onAdsHide.Connect([&] { heard.push_back("hide"); }));
  // Kept across both shows: the first adds true, the second false, so a size of 2 means each
  // request was answered exactly once.
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  // A time scale of 0 marks the ad as up and the game paused.
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 0; }, 1));
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(heard, (std::vector<std::string>{"completed", "hide"}));
  // The pause may be lifted slightly after the close, so this waits briefly and does not check at
  // once.
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 1; }, 0.2));

  heard.clear();
  Sim("applovin", AdFormat::Rewarded).showFails = true;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2));
  // Read once the ad is available, when the load that followed the first show is already counted;
  // the +1 below is the reload after the failed display alone.
  const int loads = Unit(AdFormat::Rewarded, "max-r")->loads();
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil([&] { return results.size() == 2; }, 1));
  EXPECT_EQ(results.back(), false);
  EXPECT_EQ(heard, (std::vector<std::string>{"failed", "hide"}));
  EXPECT_FALSE(Ads::IsShowing(AdsType::REWARDED)) << "the format takes the next request";
  EXPECT_EQ(Unit(AdFormat::Rewarded, "max-r")->loads(), loads + 1);
  // A hidden callback after the failure, as the SDK may send, ends nothing twice.
  platform::MaxSdkCallbacks::Rewarded::OnAdHiddenEvent("max-r", {});
  // The hidden event was raised by hand with no show running, so both lists must keep the sizes
  // they had after the failure.
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AppLovinTest, TheBannerIsAdaptiveAtTheBottomOnBlackAndTheSdkRefreshesItAfterAFailure) {
  platform::Screen::SetDpi(480);
  Sim("applovin", AdFormat::Banner).size = {320, 60};
  Sim("applovin", AdFormat::Banner).fill = false;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("BANNER", {{"APPLOVIN", 1, "max-b"}})}));
  Advance(0.1);
  const auto* banner = MaxSdk::Banner("max-b");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->position, platform::MaxBannerPosition::BottomCenter);
  EXPECT_EQ(banner->extraParameters.at("adaptive_banner"), "true");
  EXPECT_EQ(banner->background, platform::Color::black());
  // The mark is set before the load is answered, so the wait below counts just this failure.
  const size_t mark = Mark();
  ASSERT_TRUE(AdvanceUntil([&] { return Count(TrackedSince(mark), "banner_load_fail") == 1; }, 1));
  // Asked for while no banner is loaded: the size stays 0, but the request stands and the banner
  // appears once a refresh fills it.
  Ads::ShowBanner();
  EXPECT_EQ(Ads::BannerSize(), 0);
  Sim("applovin", AdFormat::Banner).fill = true;
  // Waits one second longer than the SDK's refresh period, as the retry comes from the SDK's own
  // timer.
  ASSERT_TRUE(AdvanceUntil([] { return Ads::BannerSize() > 0; }, MaxSdk::kRefreshSeconds + 1));
  // Pixels are dp * dpi / 160, so 60 * 480 / 160 = 180.
  EXPECT_FLOAT_EQ(Ads::BannerSize(), 180) << "60 density-independent pixels at 480 dpi";
  EXPECT_TRUE(MaxSdk::Banner("max-b")->showing);
  Ads::HideBanner();
  EXPECT_FALSE(MaxSdk::Banner("max-b")->showing);
}

TEST_F(AppLovinTest, EveryPaidImpressionReportsItsRevenue) {
  Sim("applovin", AdFormat::Rewarded).paidValue = 0.012;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-r"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2));
  const size_t mark = Mark();
  Ads::ShowRewardAds([](bool) {});
  // The ad is not closed: the revenue event must already be tracked once the ad is on screen.
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  const auto& events = test_support::TrackingProbe::Events();
  // The search starts at the mark, so events tracked during start and load are skipped.
  auto impression = std::find_if(events.begin() + static_cast<long>(mark), events.end(),
                                 [](const auto& e) { return e.name == "ad_impression"; });
  ASSERT_NE(impression, events.end());
  EXPECT_EQ(impression->parameters.at("ad_platform"), "AppLovin");
  EXPECT_EQ(impression->parameters.at("medium"), "applovin");
  EXPECT_EQ(impression->parameters.at("ad_source"), "AppLovin");
  EXPECT_EQ(impression->parameters.at("ad_unit_name"), "max-r");
  EXPECT_EQ(impression->parameters.at("ad_format"), "REWARDED");
  EXPECT_EQ(impression->parameters.at("currency"), "USD");
  // Tracked parameters are strings, so the value is parsed back before it is compared as a double.
  EXPECT_DOUBLE_EQ(std::stod(impression->parameters.at("value")), 0.012);
}

TEST_F(AppLovinTest, FormatsMaxDoesNotServeAreLeftOutWithTheirError) {
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("NATIVE", {{"APPLOVIN", 1, "n"}}), AdsFormat("APP_OPEN", {{"APPLOVIN", 1, "a"}})}));
  // Each unsupported format gets its own log line ending in its name, and Init still runs to its
  // end.
  EXPECT_TRUE(log_.Contains("USE_MAX_SDK not defined. Can not find creators of NATIVE"));
  EXPECT_TRUE(log_.Contains("USE_MAX_SDK not defined. Can not find creators of APP_OPEN"));
}

}  // namespace
}  // namespace ads_test
