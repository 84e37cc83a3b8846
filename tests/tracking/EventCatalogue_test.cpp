// What the senders send: names, keys, value kinds and order, as the vendors receive them.
#include <gtest/gtest.h>

#include "TrackingFixture.h"
#include "platform/PlayerPrefs.h"
#include "platform/analytics/AppsFlyer.h"
#include "tracking/TrackingManager.h"

namespace tracking_test {
namespace {

using zelko::tracking::AdsAction;
using zelko::tracking::Decimal;
using zelko::tracking::TrackingAdsEvent;
using zelko::tracking::TrackingEvent;
using zelko::tracking::TrackingManager;
using zelko::tracking::TrackingVendor;

// One list for the whole process, built on first use, so the vendor can append to it and the tests
// can read it without holding the vendor object. It outlives each test, which is why SetUp has to
// empty it.
std::vector<std::shared_ptr<TrackingEvent>>& Received() {
  static std::vector<std::shared_ptr<TrackingEvent>> events;
  return events;
}

// Keeps the shared pointer rather than a copy of the text, so a test can still look at an event's
// class and the stored type of its values after the sender has returned.
class KeepingVendor : public TrackingVendor {
 public:
  void Init() override {}
  void OnEvent(const std::shared_ptr<TrackingEvent>& e) override { Received().push_back(e); }
};
// Runs during static initialisation, so the class is already registered under the vendor module
// when SetUp names KeepingVendor in its configuration.
const platform::ClassRegistrar<KeepingVendor> kKeeping(TrackingVendor::kModule, "zelko.tracking.KeepingVendor");

class EventCatalogueTest : public TrackingTest {
 protected:
  // The list is emptied before Start, not after it: an event that reached the vendor during the
  // start would stay in the list and fail the exact comparisons below.
  void SetUp() override {
    TrackingTest::SetUp();
    Received().clear();
    Start({{"vendors", {Vendor(1, "KeepingVendor")}}});
  }
  // Texts come in order of arrival, each as the name in angle brackets, a space, then
  // "(key,value)|" for each entry. Comparing them therefore checks key order too, and an event
  // with no entries still ends in that space, as "<auth_required> " does.
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& e : Received()) out.push_back(e->ToString());
    return out;
  }
  using Lines = std::vector<std::string>;
};

// The stored number is the count of days before this call, and the day reported is one more. A
// stored 1 sends day 2 and a stored 29 sends day 30; a missing key counts as 0 and makes day 1,
// which sends nothing, as does day 31.
TEST_F(EventCatalogueTest, LoginDaysTwoToThirtyAreReported) {
  struct Case {
    int stored;
    Lines sent;
  };
  const Case cases[] = {{-1, {}}, {1, {"<day_play> (day,2)|"}}, {29, {"<day_play> (day,30)|"}}, {30, {}}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole loop, so each case has to drop the events of the one before.
    Received().clear();
    // A stored value of -1 stands for a player with no saved key, which is not the same as a saved
    // 0.
    if (c.stored < 0) platform::PlayerPrefs::DeleteKey("zeroricore_played_day");
    else platform::PlayerPrefs::SetInt("zeroricore_played_day", c.stored);
    TrackingManager::OnFirstLoginDay();
    EXPECT_EQ(Texts(), c.sent) << c.stored;
    // The counter moves on even when nothing is sent: -1 becomes max(-1, 0) + 1 = 1, and 30
    // becomes 31.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("zeroricore_played_day", 0), std::max(c.stored, 0) + 1);
  }
}

TEST_F(EventCatalogueTest, SignInTutorialCurrencyAndViewEvents) {
  TrackingManager::OnAuthRequired();
  TrackingManager::OnAuthSuccess();
  TrackingManager::OnTutorialBegin("t1");
  TrackingManager::OnTutorialStepCompleted("t1", 2);
  TrackingManager::OnTutorialCompleted("t1");
  TrackingManager::OnTutorialSkipped("t2");
  // The amount keeps its sign, and an empty item name still sends its key with an empty value.
  TrackingManager::OnSpendCurrency(-20, "Coin", "");
  TrackingManager::OnEarnCurrency(9, "Cash", "");
  TrackingManager::OnEnterView("Shop");
  EXPECT_EQ(Texts(), (Lines{"<auth_required> ", "<auth_success> ", "<tutorial_begin> (tutorial_id,t1)|",
                            "<tutorial_step> (tutorial_id,t1)|(step,2)|", "<tutorial_complete> (tutorial_id,t1)|",
                            "<tutorial_skip> (tutorial_id,t2)|",
                            "<spend_virtual_currency> (value,-20)|(virtual_currency_name,Coin)|(item_name,)|",
                            "<earn_virtual_currency> (value,9)|(virtual_currency_name,Cash)|(source,)|",
                            "<enter_view> (view,Shop)|"}));
  // Index 6 is the spend event, after six calls that send one event each. The text "-20" would
  // look the same for a narrower integer, so the stored type is checked on its own.
  EXPECT_NE(Received()[6]->contents().Find("value")->As<int64_t>(), nullptr) << "a long";
}

TEST_F(EventCatalogueTest, AdsEventsCarryTypeActionNetworkAndPlacement) {
  TrackingManager::OnInterstitialShow("APPLOVIN", "inter-1", "after_game");
  // An integer in the last place picks another form: it becomes a suffix of the event name and no
  // action entry is sent, while a string leaves the name alone and goes out as the action.
  TrackingManager::OnInterstitialShow("APPLOVIN", "inter-1", 3);
  TrackingManager::OnRewardAdsComplete("ADMOB", "rw-1", "mode_1m");
  TrackingManager::OnRewardInterShowComplete("ADMOB", "ri-1");
  TrackingManager::OnBannerLoad("IRONSRC", "b-1");
  TrackingManager::OnNativeLoadFailed("ADMOB", "n-1");
  EXPECT_EQ(Texts(), (Lines{"<interstitial> (ad_network,APPLOVIN)|(placement,inter-1)|(action,after_game)|",
                            "<interstitial_3> (ad_network,APPLOVIN)|(placement,inter-1)|",
                            "<rewarded_complete> (ad_network,ADMOB)|(placement,rw-1)|(action,mode_1m)|",
                            "<reward_inter_complete> (ad_network,ADMOB)|(placement,ri-1)|",
                            "<banner_load> (ad_network,IRONSRC)|(placement,b-1)|",
                            "<native_load_failed> (ad_network,ADMOB)|(placement,n-1)|"}));
  // Index 2 is the completed rewarded ad. Its Action() is the enum value for the kind of ad event,
  // separate from the "mode_1m" text sent under the action key.
  const auto* complete = dynamic_cast<TrackingAdsEvent*>(Received()[2].get());
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(complete->AdsType(), zelko::ads::AdsType::REWARDED);
  EXPECT_EQ(complete->Action(), AdsAction::RewardReceived);
  EXPECT_EQ(complete->AdsNetwork(), "ADMOB");
  EXPECT_EQ(dynamic_cast<TrackingAdsEvent*>(Received()[5].get()), nullptr) << "a plain event";
}

TEST_F(EventCatalogueTest, AdMobRevenueAboveHalfAUnitIsReportedAsAnError) {
  using platform::analytics::AppsFlyerAdRevenue;
  // 0.6 is over the limit, so the error event replaces both usual revenue events and no AppsFlyer
  // report is made. Here ad_format carries the ad unit id, not "native".
  zelko::ads::AdsValue paid{"ca-app-pub-1/22", "native", "AdMob Network", 0.6, "USD", 1};
  TrackingManager::OnAdmobAdRevenue(paid);
  EXPECT_EQ(Texts(), (Lines{"<ad_revenue_sdk_error> (level,1)|(level_mode,Normal)|(ad_format,ca-app-pub-1/22)|"
                            "(value,0.6)|(currency,USD)|"}));
  EXPECT_TRUE(AppsFlyerAdRevenue::Sent().calls().empty());

  Received().clear();
  // Exactly 0.5 still counts as normal revenue, which fixes the limit as strictly above a half.
  // The level 1 and Normal in the result are the values used before a level has started.
  paid = zelko::ads::AdsValue{"ca-app-pub-1/22", "native", "AdMob Network", 0.5, "USD", 1};
  TrackingManager::OnAdmobAdRevenue(paid);
  EXPECT_EQ(Texts(), (Lines{"<admob_ad_revenue> (valuemicros,0.5)|(currency,USD)|(precision,1)|"
                            "(adunitid,ca-app-pub-1/22)|(network,admob_native)|",
                            "<ad_revenue_sdk> (ad_format,native)|(level,1)|(level_mode,Normal)|(value,0.5)|(currency,USD)|"}));
  ASSERT_EQ(AppsFlyerAdRevenue::Sent().calls().size(), 1u);
  const auto& report = AppsFlyerAdRevenue::Sent().calls()[0];
  EXPECT_EQ(report.mediationNetwork, AppsFlyerAdRevenue::MediationNetwork::GoogleAdMob);
  EXPECT_EQ(report.monetizationNetwork, "AdMob Network");
  EXPECT_EQ(report.params, (platform::analytics::TextParams{{"placement", "native"}}));
}

TEST_F(EventCatalogueTest, ImpressionsMapTheAdFormatAndReachTheirMediationReport) {
  using platform::analytics::AppsFlyerAdRevenue;
  // Each impression sends two events, so the even indexes hold the ad_impression events with the
  // format as given and the odd ones hold the mapped format: LEADER stays at index 0 and turns
  // into banner at index 1.
  TrackingManager::OnAdsImpress("AppLovin", "AppLovin", "Unity Ads", "unit-9", "LEADER", "USD", 0.002);
  TrackingManager::OnAdsImpress("ironSource", "ironSource", "vungle", "inst", "rewarded_video", "USD", 0.01);
  TrackingManager::OnAdsImpress("Other", "m", "s", "u", "banner", "USD", 0.01);
  ASSERT_EQ(Received().size(), 6u);
  EXPECT_EQ(Received()[0]->ToString(),
            "<ad_impression> (ad_platform,AppLovin)|(medium,AppLovin)|(ad_source,Unity Ads)|(ad_unit_name,unit-9)|"
            "(ad_format,LEADER)|(currency,USD)|(value,0.002)|");
  EXPECT_EQ(Received()[1]->contents().Find("ad_format")->Text(), "banner");
  EXPECT_EQ(Received()[3]->contents().Find("ad_format")->Text(), "rewarded_video");
  EXPECT_EQ(Received()[5]->contents().Find("ad_format")->Text(), "banner") << "lower case passes unchanged";
  const auto& reports = AppsFlyerAdRevenue::Sent().calls();
  // Three impressions but two reports: the one from "Other" still sends its two events, yet has no
  // mediation network to be reported under.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].mediationNetwork, AppsFlyerAdRevenue::MediationNetwork::ApplovinMax);
  EXPECT_EQ(reports[0].monetizationNetwork, "Unity Ads");
  EXPECT_EQ(reports[1].mediationNetwork, AppsFlyerAdRevenue::MediationNetwork::IronSource);
}

TEST_F(EventCatalogueTest, APurchaseSendsTwoEventsWithTheFixedReceipt) {
  TrackingManager::OnIAPPurchaseStart("gems");
  // The order id goes out in the first event only, while receipt_id is 1 in both, whatever the
  // order. The second event adds the level context and repeats the revenue as value.
  TrackingManager::OnIAPPurchased(Decimal("4.99"), "EUR", 1, "gems", "GPA.42");
  TrackingManager::OnFirstIAPPurchased();
  EXPECT_EQ(Texts(), (Lines{"<iap_start> (productId,gems)|",
                            "<in_app_purchase> (revenue,4.99)|(currency,EUR)|(quantity,1)|(content_id,gems)|"
                            "(order_id,GPA.42)|(receipt_id,1)|",
                            "<iap_sdk> (revenue,4.99)|(currency,EUR)|(quantity,1)|(content_id,gems)|(receipt_id,1)|"
                            "(level,1)|(level_mode,Normal)|(value,4.99)|",
                            "<in_app_purchase_1> "}));
}

TEST_F(EventCatalogueTest, LevelSendersRoundPlayTimeHalvesToEvenAndLeaveOutAMissingScore) {
  TrackingManager::OnLevelStart(4, "Hard", 1);
  // 2.5 seconds gives 2 and the later 3.5 gives 4; rounding halves up would give 3 for the first.
  // Both times and the 0.25 are exact in binary, so the sum lands on the half itself.
  Advance(2.5, 0.25);
  TrackingManager::OnLevelEnd(4, "Hard", 1, 300, true);
  TrackingManager::OnLevelStart(5, "Hard", 2, 10);
  Advance(3.5, 0.25);
  TrackingManager::OnLevelEnd(5, "Hard", 2, 20, false);
  EXPECT_EQ(Texts(), (Lines{"<level_start> (level,4)|(level_mode,Hard)|(attempt_num,1)|",
                            "<level_end> (level,4)|(level_mode,Hard)|(attempt_num,1)|(play_time,2)|(level_score,300)|"
                            "(success,True)|",
                            "<level_complete> (level,4)|(level_mode,Hard)|(attempt_num,1)|(play_time,2)|"
                            "(level_score,300)|(success,True)|",
                            "<level_start> (level,5)|(level_mode,Hard)|(attempt_num,2)|(level_score,10)|",
                            "<level_end> (level,5)|(level_mode,Hard)|(attempt_num,2)|(play_time,4)|(level_score,20)|"
                            "(success,False)|",
                            "<level_complete> (level,5)|(level_mode,Hard)|(attempt_num,2)|(play_time,4)|"
                            "(level_score,20)|(success,False)|"}));
  // Only the received events are dropped. The level context stays after the level has ended, so
  // the revenue below still carries level 5 and Hard.
  Received().clear();
  TrackingManager::OnAdRevenueSdk("INTER", "USD", 0.1);
  EXPECT_EQ(Texts(), (Lines{"<ad_revenue_sdk> (ad_format,interstitial)|(level,5)|(level_mode,Hard)|(value,0.1)|"
                            "(currency,USD)|"}))
      << "revenue carries the level context";
}

TEST_F(EventCatalogueTest, MatchesAreCountedUpToSeventy) {
  // Saved after the start, so the sender has to read the count when it is called. The first match
  // makes 70 and is sent; the second makes 71, which is saved but not sent.
  platform::PlayerPrefs::SetInt("zeroricore_match_count", 69);
  TrackingManager::OnMatchFinished();
  TrackingManager::OnMatchFinished();
  EXPECT_EQ(Texts(), (Lines{"<match_finished> (count,70)|"}));
  EXPECT_EQ(platform::PlayerPrefs::GetInt("zeroricore_match_count", 0), 71);
}

}  // namespace
}  // namespace tracking_test
