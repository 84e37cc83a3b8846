/*
 * Drives the Ads facade from request to result over the local ad network, in virtual time. A test
 * sets how the simulated ads behave, Init() builds networks, controllers and displayers from a
 * JSON section, and a request then goes through the facade to a controller that picks a displayer.
 * Results come back through callbacks, facade events and tracking. Behaviour that must govern the
 * first load is set before Init(). Loading and showing take frames, so tests poll with
 * AdvanceUntil() before they check or close an ad.
 */
#include <thread>

#include "monetization/ads/admob/AppOpenAd.h"
#include "monetization/ads/AppOpenAdsController.h"
#include "monetization/ads/BannerController.h"
#include "monetization/ads/InterstitialController.h"
#include "monetization/ads/RewardAdsController.h"
#include "monetization/ads/ironsource/IronSourceDisplayers.h"
#include "monetization/AdsFixture.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "platform/Screen.h"
#include "platform/ads/AdmobBridge.h"
#include "platform/ads/AmazonAds.h"
#include "platform/ads/IronSourceSdk.h"
#include "platform/ads/MaxSdk.h"

namespace ads_test {
namespace {

using platform::SimulatedAdNetwork;
using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::AdsNetworkID;
using zelko::ads::NativeAdsData;
using zelko::ads::NativeAdsType;

// A show request returns before the ad is up, so tests wait on this before they look at the ad or
// close it.
bool AdOnScreen() { return SimulatedAdNetwork::FullScreenAd() != nullptr; }
// Gives an empty string when no ad is up, so a comparison fails in the normal way and no null
// pointer is followed.
std::string NetworkOnScreen() {
  auto* ad = SimulatedAdNetwork::FullScreenAd();
  return ad ? ad->network().name() : std::string();
}

// Builds a section with one rewarded and one interstitial slot, both on APPLOVIN, and passes the
// settings on for keys such as skipAds. The result can still be changed before Init(), as the
// app-open tests do.
nlohmann::json FullScreenFormats(nlohmann::json settings = nlohmann::json::object()) {
  return AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-rewarded"}}),
                                   AdsFormat("INTERSTITIAL", {{"APPLOVIN", 1, "max-inter"}})},
                    std::move(settings));
}

// ---- building the mediation ----

TEST_F(AdsTest, InitBuildsEnabledNetworksAndConfiguredFormats) {
  // REWARDED is listed twice and names three networks, of which IRONSRC will be disabled. AMAZON
  // stands for a network the factory cannot create.
  auto section = AdsSection({"APPLOVIN", "AMAZON"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "a"}, {"IRONSRC", 2, "b"}}),
                                                     AdsFormat("INTERSTITIAL", {{"APPLOVIN", 1, "c"}}),
                                                     AdsFormat("REWARDED", {{"ENGINE", 3, "d"}})});
  section["networks"].push_back({{"id", "IRONSRC"}, {"enabled", false}});
  section["networks"].push_back({{"id", "ENGINE"}, {"enabled", true}});
  section["networks"].push_back({{"id", "APPLOVIN"}, {"enabled", true}, {"android", {{"sdkKey", "later"}}}});
  Init(section);
  // A network without a creator is logged and skipped, and the build goes on. Of the five entries,
  // APPLOVIN and ENGINE remain: AMAZON has no creator, IRONSRC is disabled and the second APPLOVIN
  // repeats an id.
  EXPECT_TRUE(log_.Contains("Can not find creator of AMAZON"));
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
  ASSERT_EQ(Ads::Ins()->adsNetworks.size(), 2u);
  EXPECT_EQ(Ads::Ins()->adsNetworks[0].first, AdsNetworkID::APPLOVIN);
  EXPECT_EQ(Ads::Ins()->adsNetworks[1].first, AdsNetworkID::ENGINE);
  EXPECT_EQ(Ads::GetAdsNetwork(AdsNetworkID::IRONSRC), nullptr);
  EXPECT_EQ(platform::MaxSdk::sdkKey(), "APPLOVIN-key") << "the first entry of an id";
  EXPECT_EQ(SimulatedAdNetwork::Get("applovin")->appKey(), "APPLOVIN-key");
  // The disabled network's slot is left out; the second REWARDED entry adds to the same controller.
  auto* rewarded = Ads::GetAdsController(AdsType::REWARDED);
  ASSERT_NE(rewarded, nullptr);
  ASSERT_EQ(rewarded->displayers().size(), 2u);
  EXPECT_EQ(rewarded->displayers()[0]->NetworkName(), "applovin");
  EXPECT_EQ(rewarded->displayers()[1]->NetworkName(), "engine");
  // The config lookup also finds disabled entries, whereas GetAdsNetwork() gives null for them. An
  // id that the section does not list gives an empty optional.
  EXPECT_EQ(Ads::GetAdsNetworkConfig(AdsNetworkID::IRONSRC)->enabled, false);
  EXPECT_FALSE(Ads::GetAdsNetworkConfig(AdsNetworkID::FB_INSTANT).has_value());
  EXPECT_FALSE(Ads::IsAvailable(AdsType::REWARDED)) << "nothing loaded yet";
  EXPECT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 1));
}

TEST_F(AdsTest, TheShippedConfigurationBuildsEveryAdapterAndItsWaterfalls) {
  // Set before Init(), so the first network of the rewarded waterfall comes up empty and the
  // request further down has to fall to the second.
  Sim("ironsrc", AdFormat::Rewarded).fill = false;
  Ads::Init();  // the ThirdPartyConfig asset as shipped
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
  ASSERT_EQ(Ads::Ins()->adsNetworks.size(), 3u);
  EXPECT_EQ(Ads::Ins()->adsNetworks[0].first, AdsNetworkID::IRONSRC);
  EXPECT_EQ(Ads::Ins()->adsNetworks[1].first, AdsNetworkID::APPLOVIN);
  EXPECT_EQ(Ads::Ins()->adsNetworks[2].first, AdsNetworkID::ADMOB);
  // Lists a format's waterfall as network names. It follows the controller pointer without a test,
  // so BANNER, which has no controller, is checked apart.
  auto names = [](AdsType type) {
    std::vector<std::string> out;
    for (const auto& d : Ads::GetAdsController(type)->displayers()) out.push_back(d->NetworkName());
    return out;
  };
  EXPECT_EQ(names(AdsType::REWARDED), (std::vector<std::string>{"ironsrc", "applovin"}));
  EXPECT_EQ(names(AdsType::INTERSTITIAL), (std::vector<std::string>{"applovin", "ironsrc"}));
  EXPECT_EQ(names(AdsType::APP_OPEN), std::vector<std::string>{"admob"});
  EXPECT_EQ(Ads::GetAdsController(AdsType::BANNER), nullptr) << "the game asks for no banner";
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED) && Ads::IsAvailable(AdsType::INTERSTITIAL); }, 3));
  // ironSource's interstitial bids through Amazon with the shipped slot.
  ASSERT_FALSE(platform::AmazonAds::Requests().empty());
  EXPECT_EQ(platform::AmazonAds::Requests()[0].slotId, "lumeravox-aps-interstitial");
  EXPECT_EQ(platform::AmazonAds::settings().appKey, "lumeravox-aps");
  // ironSource has no rewarded video: MAX serves the rewarded ad.
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  EXPECT_EQ(NetworkOnScreen(), "applovin");
  ASSERT_TRUE(ClickClose());
  // The answer arrives within the close click here, so no frame is stepped before the check.
  EXPECT_EQ(results, std::vector<bool>{true});
  ASSERT_TRUE(AdvanceUntil([] { return platform::AdmobBridge::AppOpen() != nullptr; }, 1)) << "the bridge has its app-open unit";
  EXPECT_EQ(platform::AdmobBridge::AppOpen()->adUnit(), "lumeravox-app-open");
}

TEST_F(AdsTest, WithAdsOffNothingIsBuiltAndEveryRequestIsRefused) {
  zelko::GlobalConfig::Ins()->adsEnabled = false;
  Init(FullScreenFormats());
  Advance(2);
  EXPECT_FALSE(Ads::IsDisplayable());
  EXPECT_TRUE(Ads::Ins()->adsControllers.empty());
  for (AdsType type : {AdsType::BANNER, AdsType::INTERSTITIAL, AdsType::REWARDED, AdsType::NATIVE}) {
    EXPECT_FALSE(Ads::IsAvailable(type));
    EXPECT_FALSE(Ads::IsShowing(type));
  }
  EXPECT_EQ(Ads::BannerSize(), 0);
  std::vector<bool> inter, rewarded;
  Ads::ShowInterstitial([&](bool r) { inter.push_back(r); });
  // A request without a callback must be refused just as quietly; there is nobody to answer.
  Ads::ShowInterstitial();
  Ads::ShowRewardAds([&](bool r) { rewarded.push_back(r); });
  Ads::ShowBanner();
  Ads::HideBanner();
  EXPECT_EQ(inter, std::vector<bool>{false});
  EXPECT_EQ(rewarded, std::vector<bool>{false}) << "a rewarded request that cannot show answers";
  // The runtime switch does not override the global flag: with adsEnabled off, turning ads on
  // changes nothing.
  Ads::SetDisplayable(true);
  EXPECT_FALSE(Ads::IsDisplayable());
  Advance(1);
  EXPECT_FALSE(AdOnScreen());
}

// ---- waterfall ----

TEST_F(AdsTest, LowestOrderWithAnAdShowsAndNoFillFallsThroughAndRetriesInRealTime) {
  // The network of better order gets no ad, while ironSource at order 2 does, so the waterfall has
  // to fall through.
  Sim("applovin", AdFormat::Rewarded).fill = false;
  Sim("applovin", AdFormat::Rewarded).loadSeconds = 0.5;
  Init(AdsSection({"IRONSRC", "APPLOVIN"},
                  {AdsFormat("REWARDED", {{"IRONSRC", 2, "is-r"}, {"APPLOVIN", 1, "max-r"}})}, {{"adsReloadInterval", 3}}));
  auto* controller = Ads::GetAdsController(AdsType::REWARDED);
  ASSERT_EQ(controller->displayers().size(), 2u);
  // The section lists order 2 before order 1, so this shows that the controller sorts its
  // displayers and does not keep the order of the config.
  EXPECT_EQ(controller->displayers()[0]->NetworkName(), "applovin") << "sorted by order";
  // Stops game time, so a retry can come only from a timer that runs on real time.
  platform::Time::set_timeScale(0);
  const size_t mark = Mark();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  EXPECT_EQ(controller->AvailableDisplayer()->NetworkName(), "ironsrc");
  ASSERT_NE(platform::MaxSdk::Unit(AdFormat::Rewarded, "max-r"), nullptr);
  auto& maxUnit = *platform::MaxSdk::Unit(AdFormat::Rewarded, "max-r");
  // Each slot reports its own load: one failure for MAX and one success for ironSource.
  EXPECT_EQ(Count(TrackedSince(mark), "rewarded_load_fail"), 1);
  EXPECT_EQ(Count(TrackedSince(mark), "rewarded_load"), 1);
  // The failed load is tried again after the reload interval of real time, the time scale at 0.
  Advance(2.8);
  // The failure is already counted above, and 2.8 s more stay within the 3 s interval. The next
  // 0.4 s make 3.2 in all, which passes it and brings the second load.
  EXPECT_EQ(maxUnit.loads(), 1);
  Advance(0.4);
  EXPECT_EQ(maxUnit.loads(), 2);
  platform::Time::set_timeScale(1);

  std::vector<std::string> failures;
  auto connection = Ads::OnRewardedAdLoadFailed.Connect(
      [&](std::string network, std::string placement, int32_t code, std::string) {
        // Joins network, placement and code into one string, so a single comparison covers them
        // and the number of failures.
        failures.push_back(network + "/" + placement + "/" + std::to_string(code));
      });
  // The second load began within the last 0.4 s and takes 0.5 s to fail, so 0.6 s is enough to
  // hear it and too short for a third try.
  Advance(0.6);
  EXPECT_EQ(failures, std::vector<std::string>{"applovin/max-r/3"});

  // The network with an ad serves, and the next of better order serves once it fills.
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  EXPECT_EQ(NetworkOnScreen(), "ironsrc");
  EXPECT_EQ(platform::IronSourceAgent::Agent().lastRewardedPlacement(), "is-r");
  ASSERT_TRUE(ClickClose());
  // The answer of ironSource is waited for, unlike that of MAX, which the other tests read
  // straight after the close click.
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{true});
  Sim("applovin", AdFormat::Rewarded).fill = true;
  // The fill is noticed at the next retry, at most 3 s away, and the load takes 0.5 s more, so 5 s
  // leaves room.
  ASSERT_TRUE(AdvanceUntil([&] { return maxUnit.IsReady(); }, 5));
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  // Order decides anew at each request: MAX, at order 1, goes first again as soon as it has an ad.
  EXPECT_EQ(NetworkOnScreen(), "applovin");
}

// ---- the interstitial cap ----

TEST_F(AdsTest, InterstitialCapCountsFromCreationLastShowAndLastRewardedClose) {
  Init(FullScreenFormats({{"skipAds", true}, {"skipAdsDuration", 90}}));
  // Taken right after Init(), as the moment from which the first cap runs.
  const double created = platform::Time::unscaledTimeAsDouble();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL) && Ads::IsAvailable(AdsType::REWARDED); }));
  std::vector<bool> results;
  auto request = [&] { Ads::ShowInterstitial([&](bool r) { results.push_back(r); }); };
  // Moves to an absolute real time, so the frames spent in AdvanceUntil() do not add to the waits.
  // The target must lie ahead of the present.
  auto advanceTo = [](double t) { platform::Application::Advance(t - platform::Time::unscaledTimeAsDouble()); };

  const size_t mark = Mark();
  advanceTo(created + 89);
  request();
  EXPECT_EQ(results, std::vector<bool>{false}) << "capped since creation";
  EXPECT_EQ(Count(TrackedSince(mark), "interstitial_no_fill"), 0) << "a capped request is not a no fill";
  // The extra 0.05 s is three frames of 1/60 s, which keeps the check clear of rounding right at
  // 90.
  advanceTo(created + 90.05);
  request();
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  const double shown = platform::Time::unscaledTimeAsDouble();
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }));

  // Forced once: it shows under the cap, and the next request is capped again.
  Ads::ForceShowInterstitial = true;
  request();
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  ASSERT_TRUE(ClickClose());
  // The flag is used up by the show it let through, so the request that follows meets the cap
  // again.
  EXPECT_FALSE(Ads::ForceShowInterstitial);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }));
  request();
  // In order: capped since creation, shown after 90 s, shown by force, capped again since the
  // forced show.
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, false}));
  (void)shown;

  // A rewarded ad that closes restarts the cap.
  advanceTo(platform::Time::unscaledTimeAsDouble() + 100);
  // The 100 s just passed have run out the cap of the last interstitial, so a refusal after this
  // can come only from the rewarded ad.
  Ads::ShowRewardAds([](bool) {});
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  ASSERT_TRUE(ClickClose());
  // The cap now runs from the close of the rewarded ad: a request 89 s later is refused and one
  // 90.05 s later shows.
  const double closed = platform::Time::unscaledTimeAsDouble();
  advanceTo(closed + 89);
  request();
  EXPECT_EQ(results.back(), false);
  advanceTo(closed + 90.05);
  request();
  EXPECT_TRUE(AdvanceUntil(AdOnScreen));
}

TEST_F(AdsTest, WithoutTheCapEveryInterstitialRequestShows) {
  Init(FullScreenFormats({{"skipAds", false}}));
  // The three shows follow each other as fast as ads load, so a cap of any real length would
  // refuse the second.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }));
    bool result = false;
    Ads::ShowInterstitial([&](bool r) { result = r; });
    ASSERT_TRUE(AdvanceUntil(AdOnScreen)) << i;
    ASSERT_TRUE(ClickClose());
    EXPECT_TRUE(result);
  }
  // No ad ready: false at once, reported as no fill.
  const size_t mark = Mark();
  // Starts as true, so the false below proves that the callback ran. The third ad has just been
  // used up, so none is ready at this moment.
  bool result = true;
  Ads::ShowInterstitial([&](bool r) { result = r; });
  EXPECT_FALSE(result);
  EXPECT_EQ(Count(TrackedSince(mark), "interstitial_no_fill"), 1);
}

// ---- show counters ----

TEST_F(AdsTest, ShowCountersSendTheNumberedReportFromTheSecondToTheTenthAd) {
  Init(FullScreenFormats({{"skipAds", false}}));
  // Lets one loop run both formats; the request is held as a function because the two facade calls
  // differ.
  struct Format {
    AdsType type;
    // The base event name; the numbered reports add an underscore and the count to it.
    std::string event;
    // The PlayerPrefs key under which the controller stores its show count.
    const char* key;
    std::function<void()> request;
  };
  const std::vector<Format> formats{
      {AdsType::INTERSTITIAL, "interstitial", zelko::ads::InterstitialController::kShowCountKey,
       [] { Ads::ShowInterstitial("after_game", [](bool) {}); }},
      {AdsType::REWARDED, "rewarded", zelko::ads::RewardAdsController::kShowCountKey,
       [] { Ads::ShowRewardAds("after_game", [](bool) {}); }},
  };
  for (const auto& format : formats) {
    // Marked anew for each format, so the shows of the first do not count for the second.
    const size_t mark = Mark();
    // Eleven shows go one past the numbered range: 11 plain events, one each of _2 to _10, and
    // neither _1 nor _11.
    for (int i = 1; i <= 11; ++i) {
      ASSERT_TRUE(AdvanceUntil([&] { return Ads::IsAvailable(format.type); })) << format.event << i;
      format.request();
      ASSERT_TRUE(AdvanceUntil(AdOnScreen)) << format.event << i;
      ASSERT_TRUE(ClickClose());
      // The count is stored with each show, not at the end of the session.
      EXPECT_EQ(platform::PlayerPrefs::GetInt(format.key), i);
    }
    const auto names = TrackedSince(mark);
    EXPECT_EQ(Count(names, format.event), 11) << format.event;
    EXPECT_EQ(Count(names, format.event + "_1"), 0);
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(Count(names, format.event + "_" + std::to_string(n)), 1) << n;
    EXPECT_EQ(Count(names, format.event + "_11"), 0);
  }
  const auto& events = test_support::TrackingProbe::Events();
  auto shown = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "rewarded"; });
  ASSERT_NE(shown, events.end());
  // The string given to ShowRewardAds() ends up as the action; network and placement come from the
  // slot that served the ad.
  EXPECT_EQ(shown->parameters.at("action"), "after_game");
  EXPECT_EQ(shown->parameters.at("ad_network"), "applovin");
  EXPECT_EQ(shown->parameters.at("placement"), "max-rewarded");
}

TEST_F(AdsTest, CountersGoOnFromTheStoredValue) {
  // Stored before Init(), so the next show is the 11th and sends the plain event alone. The key is
  // spelled out here, so a changed key, which would lose stored counts, makes this test fail.
  platform::PlayerPrefs::SetInt("zeroricore_reward_show", 10);
  Init(FullScreenFormats());
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  const size_t mark = Mark();
  Ads::ShowRewardAds([](bool) {});
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  EXPECT_EQ(platform::PlayerPrefs::GetInt("zeroricore_reward_show"), 11);
  EXPECT_EQ(Count(TrackedSince(mark), "rewarded_11"), 0);
  EXPECT_EQ(Count(TrackedSince(mark), "rewarded"), 1);
}

// ---- the pause around full-screen ads ----

TEST_F(AdsTest, GameTimeAndAudioStopWhileAFullScreenAdShowsAndComeBackAfter) {
  Init(FullScreenFormats({{"skipAds", false}}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }));
  // A scale other than 1, so a resume that merely set 1 would be noticed.
  platform::Time::set_timeScale(0.5f);
  // The clip lasts 600 s, far longer than the test, so a position that stands still means a pause
  // and not the end of the music.
  auto music = platform::Audio::Play(platform::AudioClip::Create("music", 600), platform::SoundSettings{});
  for (AdsType type : {AdsType::INTERSTITIAL, AdsType::REWARDED}) {
    ASSERT_TRUE(AdvanceUntil([&] { return Ads::IsAvailable(type); }));
    if (type == AdsType::INTERSTITIAL)
      Ads::ShowInterstitial();
    else
      Ads::ShowRewardAds([](bool) {});
    ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 0; }, 1)) << zelko::ads::ToString(type);
    EXPECT_TRUE(AdOnScreen());
    EXPECT_TRUE(platform::Audio::pause());
    const double gameTime = platform::Time::timeAsDouble();
    const double position = music->time();
    // Frames go on for two seconds of virtual time, yet neither the game clock nor the music may
    // move.
    Advance(2);
    EXPECT_EQ(platform::Time::timeAsDouble(), gameTime);
    EXPECT_EQ(music->time(), position);
    ASSERT_TRUE(ClickClose());
    // Time may come back some frames after the close, so it is waited for.
    ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() != 0; }, 1));
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.5f);
    EXPECT_FALSE(platform::Audio::pause());
    Advance(1);
    EXPECT_GT(music->time(), position);
  }
}

TEST_F(AdsTest, PauseFromAnotherThreadLandsOnTheMainThreadInALaterFrame) {
  platform::Time::set_timeScale(0.75f);
  // PauseGame() must not touch the engine from this thread, so it leaves the work to the main
  // thread. With the thread joined and no frame stepped, the scale is still 0.75.
  std::thread network([] { Ads::PauseGame(); });
  network.join();
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.75f);
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 0; }, 0.2));
  // A second pause keeps the scale saved by the first.
  Ads::PauseGame();
  Advance(0.1);
  // Pauses are not counted, so one resume ends both. Had the second pause saved the scale again,
  // it would have stored 0 and this would bring back 0.
  Ads::ResumeGame();
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() != 0; }, 0.2));
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.75f);
  // A resume without a pause leaves the game's own scale alone.
  platform::Time::set_timeScale(2);
  // The saved 0.75 was used up by the resume before; if it were still held, the scale would drop
  // from 2 to 0.75 here.
  Ads::ResumeGame();
  Advance(0.1);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 2);
}

// ---- completions ----

TEST_F(AdsTest, RewardedCompletionCarriesTheRewardAndRunsOnce) {
  Init(FullScreenFormats());
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  std::vector<std::string> calls;
  std::vector<std::string> events;
  auto completed = Ads::OnRewardedAdCompleted.Connect([&](std::string n, std::string) { events.push_back("completed " + n); });
  auto canceled = Ads::OnRewardedAdCanceled.Connect([&](std::string n, std::string) { events.push_back("canceled " + n); });

  // Earned.
  Ads::ShowRewardAds([&](bool r) { calls.push_back(std::string("first ") + (r ? "true" : "false")); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  // A second request while the ad is on screen is dropped; its callback gets the answer.
  Ads::ShowRewardAds([&](bool r) { calls.push_back(std::string("second ") + (r ? "true" : "false")); });
  EXPECT_TRUE(Ads::IsShowing(AdsType::REWARDED));
  ASSERT_TRUE(ClickClose());
  // One callback is pending per format, and the second request replaced the first one's, so
  // "first" is never called. The second gets the true earned by the ad that was already on screen.
  EXPECT_EQ(calls, std::vector<std::string>{"second true"});
  EXPECT_EQ(events, std::vector<std::string>{"completed applovin"});
  // A second report for the same format, or one for a format nobody asked, calls nothing.
  Ads::UpdateShowAdsComplete(AdsType::REWARDED, true);
  Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, true);
  EXPECT_EQ(calls.size(), 1u);

  // Closed without the reward.
  Sim("applovin", AdFormat::Rewarded).earnReward = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  Ads::ShowRewardAds([&](bool r) { calls.push_back(std::string("third ") + (r ? "true" : "false")); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  // A report for another format must not use up the pending rewarded callback, which still gets
  // its answer at the close.
  Ads::UpdateShowAdsComplete(AdsType::RWD_INTER, true);
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(calls, (std::vector<std::string>{"second true", "third false"}));
  // The cancel event goes with the false answer, just as the completed event goes with true.
  EXPECT_EQ(events, (std::vector<std::string>{"completed applovin", "canceled applovin"}));
}

TEST_F(AdsTest, RewardedRequestWithoutAnAdCompletesWithFalse) {
  Sim("applovin", AdFormat::Rewarded).fill = false;
  Init(FullScreenFormats());
  Advance(1);
  const size_t mark = Mark();
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  Ads::ShowRewardInter([&](bool r) { results.push_back(r); });  // no such format configured
  // Both answers arrive inside the calls, with no frame stepped. The check after the next second
  // makes sure that neither comes twice.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  // The rewarded interstitial has no controller, so its refusal does not raise the rewarded
  // no-fill event.
  EXPECT_EQ(Count(TrackedSince(mark), "rewarded_no_fill"), 1);
  Advance(1);
  EXPECT_EQ(results.size(), 2u);
  EXPECT_FALSE(AdOnScreen());
}

TEST_F(AdsTest, AShowThatFailsReportsFalseAndFreesTheFormat) {
  Sim("applovin", AdFormat::Rewarded).showFails = true;
  Init(FullScreenFormats());
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  // The ad was available, so the request is accepted and the failure turns up in a later frame.
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(Ads::IsShowing(AdsType::REWARDED));
  // A show that fails must not leave the game paused.
  EXPECT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(AdsTest, AShownAdThatNeverReportsItsEndIsTreatedAsClosed) {
  Ads::ShowTimeout = 30;
  auto& broken = Sim("ironsrc", AdFormat::Rewarded);
  // This ad leaves the screen by itself after 5 s and tells nobody, which leaves the timeout as
  // the way out.
  broken.reportsClose = false;
  broken.closeAfter = 5;
  Init(AdsSection({"IRONSRC", "APPLOVIN"}, {AdsFormat("REWARDED", {{"IRONSRC", 1, "a"}, {"APPLOVIN", 2, "b"}})}));
  // Waits for both networks, so that ironSource, which has the better order, is the one picked.
  ASSERT_TRUE(AdvanceUntil([] {
    auto* c = Ads::GetAdsController(AdsType::REWARDED);
    return c->displayers()[0]->Available() && c->displayers()[1]->Available();
  }));
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  EXPECT_EQ(NetworkOnScreen(), "ironsrc");
  // 20 s lie past the ad's own 5 s but short of the 30 s timeout, so the format still counts as
  // showing and the game stays paused.
  Advance(20);
  EXPECT_FALSE(AdOnScreen()) << "the ad went away";
  EXPECT_TRUE(Ads::IsShowing(AdsType::REWARDED)) << "but its end was never reported";
  EXPECT_EQ(platform::Time::timeScale(), 0);
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  // The format still counts as busy, so this request starts no ad, and its callback waits for the
  // end of the first one.
  EXPECT_TRUE(results.empty());
  // Brings the total to 30.5 s, just over the timeout.
  Advance(10.5);
  EXPECT_FALSE(Ads::IsShowing(AdsType::REWARDED));
  // Two requests but one answer, since the second callback took the place of the first.
  EXPECT_EQ(results, std::vector<bool>{false}) << "no reward was reported";
  EXPECT_TRUE(log_.Contains("REWARDED: the ad of ironsrc did not report its end within 30 s; treated as closed"));
  ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 1; }, 0.2));
  // The format takes requests again.
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  EXPECT_EQ(NetworkOnScreen(), "applovin");
  ASSERT_TRUE(ClickClose());
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

// ---- banner ----

TEST_F(AdsTest, BannerOfLowerOrderReplacesTheOneOnScreenWhenItLoads) {
  platform::Screen::SetDpi(160);  // a density-independent pixel is a pixel
  // The better banner takes 2 s and the other 0.5 s, so the worse one is on screen first and the
  // swap can be seen.
  Sim("ironsrc", AdFormat::Banner).loadSeconds = 2;
  Sim("applovin", AdFormat::Banner).loadSeconds = 0.5;
  Init(AdsSection({"IRONSRC", "APPLOVIN"}, {AdsFormat("BANNER", {{"IRONSRC", 1, "a"}, {"APPLOVIN", 2, "b"}})}));
  std::vector<bool> visibility;
  auto connection = Ads::onBannerVisibilityChanged.Connect([&](bool v) { visibility.push_back(v); });
  // The cast is unchecked and relies on the BANNER type being served by a BannerController.
  auto* banner = static_cast<zelko::ads::BannerController*>(Ads::GetAdsController(AdsType::BANNER));
  auto* ironSource = banner->displayers()[0].get();
  auto* max = banner->displayers()[1].get();
  // The controller also hands out the ironSource banner by its own type; it has to be the same
  // object as the one in the list.
  EXPECT_EQ(static_cast<zelko::ads::AdsDisplayer*>(banner->IronSourceBanner()), ironSource);
  Advance(0.1);
  auto* maxUnit = platform::MaxSdk::Unit(AdFormat::Banner, "b");
  ASSERT_NE(maxUnit, nullptr) << "MAX loads its banner once the SDK has started";
  EXPECT_EQ(platform::IronSourceAgent::Agent().bannerLoads().size(), 0u) << "ironSource loads when a banner is wanted";
  const size_t mark = Mark();
  Ads::ShowBanner();
  // Asking with nothing loaded counts as one no fill, but the request is not dropped: a banner
  // that loads later comes up by itself.
  EXPECT_EQ(Count(TrackedSince(mark), "banner_no_fill"), 1);
  EXPECT_TRUE(Ads::IsShowing(AdsType::BANNER)) << "the wish stays";
  EXPECT_EQ(Ads::BannerSize(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return banner->current() == max; }, 1));
  EXPECT_EQ(visibility, std::vector<bool>{true});
  ASSERT_TRUE(AdvanceUntil([&] { return banner->current() == ironSource; }, 3));
  EXPECT_FALSE(maxUnit->IsShowing());
  Advance(0.1);
  // The swap reports true a second time with no false between, so a listener must put up with
  // repeated values.
  EXPECT_EQ(visibility, (std::vector<bool>{true, true}));
  EXPECT_EQ(Count(TrackedSince(mark), "banner"), 2);
  // At 160 dpi the 50 density-independent pixels of the banner are also 50 screen pixels.
  EXPECT_EQ(Ads::BannerSize(), 50);
  // A reload of the banner on screen changes nothing.
  ironSource->Load();
  // Longer than the 2 s load, so the reload has finished before the checks.
  Advance(3);
  EXPECT_EQ(banner->current(), ironSource);
  EXPECT_EQ(visibility.size(), 2u);

  Ads::HideBanner();
  EXPECT_EQ(visibility.back(), false);
  EXPECT_FALSE(Ads::IsShowing(AdsType::BANNER));
  Advance(0.1);
  EXPECT_EQ(Ads::BannerSize(), 0);
  // A banner that loads while none is wanted stays hidden.
  ironSource->Load();
  // Again longer than the 2 s load: the ad arrives, but nobody has asked for a banner since the
  // hide.
  Advance(2.5);
  EXPECT_EQ(banner->current(), nullptr);
  EXPECT_FALSE(platform::IronSourceAgent::Agent().unit("banner")->IsShowing());
  EXPECT_FALSE(maxUnit->IsShowing());
  // The third value is the false from hiding; the load after it reported nothing.
  EXPECT_EQ(visibility.size(), 3u);
}

// ---- native ----

TEST_F(AdsTest, OneNativeAdOfEachSizeAtATime) {
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "n"}})}));
  int loads = 0;
  // The fixture itself is the key under which the observer is later removed. The final false asks
  // for no call at once, so loads counts from 0.
  Ads::Subscribe(AdsType::NATIVE, this, [&](Ads*) { ++loads; }, false);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsNativeAdsReady(NativeAdsType::SMALL) && Ads::IsNativeAdsReady(NativeAdsType::MEDIUM); }));
  // The bridge's load messages reach the main thread a frame after it has the ads.
  ASSERT_TRUE(AdvanceUntil([&] { return loads == 2; }, 0.1));
  Advance(1);
  EXPECT_EQ(loads, 2);
  auto* controller = Ads::GetAdsController(AdsType::NATIVE);
  int shows = 0, hides = 0;
  auto s = controller->onAdsShow.Connect([&](zelko::ads::AdsDisplayer*) { ++shows; });
  auto h = controller->onAdsHide.Connect([&](zelko::ads::AdsDisplayer*) { ++hides; });
  // Nothing is on screen yet, so hiding must pass without a hide event.
  Ads::HideNative(NativeAdsData(NativeAdsType::MEDIUM));
  Ads::ShowNative(NativeAdsData(NativeAdsType::SMALL, zelko::ads::AdsRect(0, 100, 300, 80), platform::Color::black(),
                                platform::Color::red()));
  Ads::ShowNative(NativeAdsData(NativeAdsType::SMALL));
  // The second request for the small size finds it already shown and is dropped, new data or not.
  EXPECT_EQ(shows, 1);
  Ads::HideNative(NativeAdsData(NativeAdsType::MEDIUM));
  // The small ad is up, not the medium one, and a hide acts on its own size alone.
  EXPECT_EQ(hides, 0);
  Ads::ShowNative(NativeAdsData(NativeAdsType::MEDIUM));
  EXPECT_EQ(shows, 2);
  Ads::HideNative(NativeAdsData(NativeAdsType::SMALL));
  EXPECT_EQ(hides, 1);
  // Removed before the switch, because SetDisplayable() on a format also calls its observers and
  // would raise loads to 3.
  Ads::Unsubscribe(AdsType::NATIVE, this);
  Ads::SetDisplayable(AdsType::NATIVE, false);
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(Ads::IsDisplayable(AdsType::NATIVE));
  Ads::ShowNative(NativeAdsData(NativeAdsType::SMALL));
  EXPECT_EQ(shows, 2) << "refused by the gate";
}

// ---- observers ----

TEST_F(AdsTest, ObserversHearLoadsOfTheirFormatAndScopelessSwitches) {
  Init(FullScreenFormats());
  int rewarded = 0, scopeless = 0;
  // The final true asks for a call at once with the present state; the load brings the second
  // call.
  Ads::Subscribe(AdsType::REWARDED, this, [&](Ads* ads) {
    EXPECT_EQ(ads, Ads::Ins());
    ++rewarded;
  }, true);
  Ads::Subscribe(this, [&](Ads*) { ++scopeless; }, false);
  EXPECT_EQ(rewarded, 1) << "told at once";
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  EXPECT_EQ(rewarded, 2);
  Ads::SetDisplayable(false);
  EXPECT_EQ(scopeless, 1);
  std::vector<bool> results;
  Ads::ShowRewardAds([&](bool r) { results.push_back(r); });
  // The rewarded ad is loaded, but the general switch comes first, and the request still gets its
  // answer.
  EXPECT_EQ(results, std::vector<bool>{false});
  Ads::SetDisplayable(true);
  Ads::SetDisplayable(AdsType::REWARDED, false);
  // The two scopes stay apart. The load and the format switch took rewarded from 1 to 3, and the
  // general switch, off and on, took scopeless from 0 to 2.
  EXPECT_EQ(rewarded, 3);
  EXPECT_EQ(scopeless, 2);
  Ads::Unsubscribe(AdsType::REWARDED, this);
  Ads::Unsubscribe(this);
  Ads::SetDisplayable(AdsType::REWARDED, true);
  Ads::SetDisplayable(true);
  // Both switches were turned on again after the observers were removed, so neither count may
  // move.
  EXPECT_EQ(rewarded, 3);
  EXPECT_EQ(scopeless, 2);
}

// ---- app open ----

TEST_F(AdsTest, AppOpenAdsAreOffWhileAnotherFullScreenAdShows) {
  // What the AdMob bridge is told of its app-open ads.
  auto bridge = [] {
    // Reduces the bridge's call log to the two methods of interest, in order. The log goes on
    // growing through the test, so the second expectation repeats the calls of the first.
    std::vector<std::string> calls;
    for (const auto& call : platform::AdmobBridge::Calls()) {
      if (call.method == "SetAppOpenAdsDisplayable") calls.push_back("displayable " + call.args.at(0));
      if (call.method == "UpdateAppOpenAdsTime") calls.push_back("wait");
    }
    return calls;
  };
  auto section = FullScreenFormats({{"skipAds", false}});
  // Added after the other two formats, which matters: listed first, it would not follow them. An
  // empty list of displays still gives a controller.
  section["android"]["formats"].push_back(AdsFormat("APP_OPEN", {}));
  Init(section);
  auto* appOpen = Ads::GetAdsController(AdsType::APP_OPEN);
  ASSERT_NE(appOpen, nullptr);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  Ads::ShowRewardAds([](bool) {});
  // The gate closes inside the request, before the ad is on screen, so no app-open ad can slip in
  // between.
  EXPECT_FALSE(appOpen->Displayable());
  EXPECT_FALSE(platform::AdmobBridge::AppOpenDisplayable());
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(appOpen->Displayable());
  EXPECT_EQ(bridge(), (std::vector<std::string>{"displayable 0", "displayable 1"})) << "the wait restarts only with skipAds";
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::INTERSTITIAL); }));
  Ads::AppOpenAdSkipEnabled = true;
  Ads::ShowInterstitial();
  EXPECT_FALSE(appOpen->Displayable());
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(appOpen->Displayable());
  EXPECT_TRUE(platform::AdmobBridge::AppOpenDisplayable());
  // With AppOpenAdSkipEnabled on, closing and opening the gate are each followed by a wait.
  EXPECT_EQ(bridge(), (std::vector<std::string>{"displayable 0", "displayable 1", "displayable 0", "wait", "displayable 1",
                                                "wait"}));
}

TEST_F(AdsTest, AppOpenListedFirstFollowsNothing) {
  auto section = FullScreenFormats();
  // Put before the other formats, the app-open controller is not tied to them, so it stays
  // displayable while the rewarded ad shows.
  section["android"]["formats"].insert(section["android"]["formats"].begin(), AdsFormat("APP_OPEN", {}));
  Init(section);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }));
  Ads::ShowRewardAds([](bool) {});
  ASSERT_TRUE(AdvanceUntil(AdOnScreen));
  EXPECT_TRUE(Ads::GetAdsController(AdsType::APP_OPEN)->Displayable());
}

}  // namespace
}  // namespace ads_test
