// The attribution and analytics vendors against the local services that record what they were sent.
#include <gtest/gtest.h>

#include "TrackingFixture.h"
#include "core/config/FirebaseManager.h"
#include "online/FBManager.h"
#include "support/LoopbackServer.h"
#include "platform/analytics/AppsFlyer.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/analytics/FirebaseAnalytics.h"
#include "platform/analytics/GameAnalytics.h"
#include "tracking/AnalyticsVendors.h"
#include "tracking/AppsFlyerTracking.h"

namespace tracking_test {
namespace {

using namespace platform::analytics;
using zelko::tracking::Decimal;
using zelko::tracking::TrackingEvent;
using zelko::tracking::TrackingManager;
using zelko::tracking::TrackingPairs;

// Apart from the subscription test, each test names its vendors in the settings, drives them
// through TrackingManager and then reads the list of calls that the local service recorded.
class VendorsTest : public TrackingTest {};

// Firebase starts on the local stand-in; its dependency check answers from a worker thread.
bool StartFirebase() {
  // The result has to be checked by the caller, since the wait can end without Firebase being
  // ready.
  zelko::FirebaseManager::Init();
  return test_support::StepUntil([] { return zelko::FirebaseManager::Initialized(); });
}

TEST_F(VendorsTest, AppsFlyerGetsItsOwnNamesAndKeys) {
  Start({{"appFlyerKey", "dev-key"}, {"vendors", {Vendor(1, "AppFlyerTrackingVendor")}}});
  ASSERT_GE(AppsFlyer::Sent().calls().size(), 2u);
  // Starting the vendor already records calls; they are cleared so that the indexes below begin
  // with the first event.
  AppsFlyer::Sent().Clear();
  TrackingManager::OnTutorialCompleted("t1");
  TrackingManager::OnTutorialStepCompleted("t1", 3);
  TrackingManager::OnEnterView("Shop");
  TrackingManager::OnIAPPurchased(Decimal("1.99"), "USD", 1, "gems", "GPA.9");
  TrackingManager::OnUserLogin("acct");
  const auto& sent = AppsFlyer::Sent().calls();
  // Five calls give six records, because one purchase is sent twice, as af_purchase and again as
  // iap_sdk.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0].name, "af_tutorial_completion");
  EXPECT_EQ(sent[0].params, (TextParams{{"af_tutorial_id", "t1"}}));
  EXPECT_EQ(sent[1].name, "tutorial_step");
  // Only some names and keys have an AppsFlyer form: the tutorial id becomes af_tutorial_id, while
  // tutorial_step, step and view go out unchanged. Numbers are sent as text.
  EXPECT_EQ(sent[1].params, (TextParams{{"af_tutorial_id", "t1"}, {"step", "3"}}));
  EXPECT_EQ(sent[2].params, (TextParams{{"view", "Shop"}}));
  EXPECT_EQ(sent[3].name, "af_purchase");
  EXPECT_EQ(sent[3].params, (TextParams{{"af_revenue", "1.99"}, {"af_currency", "USD"}, {"af_quantity", "1"},
                                        {"af_content_id", "gems"}, {"af_order_id", "GPA.9"}, {"af_receipt_id", "1"}}));
  EXPECT_EQ(sent[4].name, "iap_sdk");
  EXPECT_EQ(sent[5].name, "user_login");
  EXPECT_TRUE(sent[5].params.empty()) << "the account id is not sent";
}

TEST_F(VendorsTest, AppsFlyerStartsEvenWithoutAKey) {
  // No appFlyerKey is set. The missing key is logged, but both AppsFlyer and its ad revenue part
  // are started all the same.
  Start({{"vendors", {Vendor(1, "AppFlyerTrackingVendor")}}});
  EXPECT_TRUE(log_.Contains("AppToken of AppsFlyer is empty!!"));
  EXPECT_TRUE(AppsFlyer::IsStarted());
  EXPECT_EQ(AppsFlyerAdRevenue::Sent().calls().back().kind, AppsFlyerAdRevenue::Kind::Start);
}

TEST_F(VendorsTest, ASubscriptionIsReportedWithSeventyPercentRevenue) {
  // This entry point is static and needs no started manager. The order id is not a field of the
  // product; it is taken from TransactionID in the JSON text, so T-1 comes out as af_order_id.
  zelko::tracking::PurchasedProduct product{"vip", zelko::tracking::PurchasedProduct::ProductType::Subscription,
                                            Decimal("10"), "EUR", "VIP", R"({"TransactionID":"T-1"})"};
  zelko::tracking::AppsFlyerTracking::TrackingPurchasing(product);
  // Only the type changes, so the single recorded call shows that the type alone decides whether
  // anything is sent.
  product.type = zelko::tracking::PurchasedProduct::ProductType::Consumable;
  zelko::tracking::AppsFlyerTracking::TrackingPurchasing(product);
  ASSERT_EQ(AppsFlyer::Sent().calls().size(), 1u) << "only subscriptions";
  EXPECT_EQ(AppsFlyer::Sent().calls()[0].name, "af_subscribe");
  // Revenue is 10 x 0.7 = 7, written without trailing zeros, while af_price keeps the full 10.
  EXPECT_EQ(AppsFlyer::Sent().calls()[0].params,
            (TextParams{{"af_revenue", "7"}, {"af_content_type", "Subscription"}, {"af_content_id", "vip"},
                        {"af_price", "10"}, {"af_currency", "EUR"}, {"af_quantity", "1"}, {"af_order_id", "T-1"},
                        {"af_content", "VIP"}, {"renewal", "true"}}));
}

TEST_F(VendorsTest, FirebaseHoldsEventsUntilItIsReady) {
  Start({{"vendors", {Vendor(1, "FirebaseTrackingVendor")}}});
  // Firebase has not been started yet, so these three events wait in the vendor's own queue and
  // nothing reaches the service.
  TrackingManager::SendEvent(TrackingEvent::Create("valued", 5));
  TrackingManager::SendEvent("priced", "revenue", Decimal("0.99"), "n", 3, "d", 0.5);
  TrackingManager::SendEvent("bare");
  EXPECT_TRUE(FirebaseAnalytics::Sent().calls().empty());

  ASSERT_TRUE(StartFirebase());
  const auto& calls = FirebaseAnalytics::Sent().calls();
  // Three set-up calls come first and the three waiting events follow in the order they were sent,
  // so no event goes out before collection is enabled.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, FirebaseAnalytics::Kind::SetCollectionEnabled);
  EXPECT_EQ(calls[1].name, "store");
  EXPECT_EQ(calls[1].text, "gplay");
  EXPECT_EQ(calls[2].seconds, 1800);
  EXPECT_EQ(calls[3].name, "valued");
  ASSERT_EQ(calls[3].parameters.size(), 1u);
  EXPECT_EQ(calls[3].parameters[0].name, "value");
  // std::get throws if the variant holds another type, so these lines check the type along with
  // the number. An int goes out as int64_t, and the event's single value travels as a parameter
  // named "value".
  EXPECT_EQ(std::get<int64_t>(calls[3].parameters[0].value), 5);
  EXPECT_EQ(calls[4].name, "priced");
  EXPECT_EQ(std::get<std::string>(calls[4].parameters[0].value), "0.99") << "a decimal goes as text";
  EXPECT_EQ(std::get<int64_t>(calls[4].parameters[1].value), 3);
  EXPECT_EQ(std::get<double>(calls[4].parameters[2].value), 0.5);
  EXPECT_EQ(calls[5].name, "bare");
  EXPECT_TRUE(calls[5].parameters.empty());
  // The manager hands out base pointers, and the queue can be seen only through the Firebase type.
  // It has to be empty after the flush, or the events could go out a second time.
  auto* vendor = dynamic_cast<zelko::tracking::FirebaseTrackingVendor*>(TrackingManager::Ins()->vendors()[0].get());
  EXPECT_TRUE(vendor->pendingEvents().empty());
}

TEST_F(VendorsTest, FirebasesWaitingQueueIsBoundedAndDropsTheOldest) {
  using zelko::tracking::FirebaseTrackingVendor;
  Start({{"vendors", {Vendor(1, "FirebaseTrackingVendor")}}});
  // Twenty more than the queue holds: e0 to e19 are pushed out, so e20 is at the front and the
  // newest event is kept at the back.
  const size_t sent = FirebaseTrackingVendor::kMaxPendingEvents + 20;
  for (size_t i = 0; i < sent; ++i) TrackingManager::SendEvent("e" + std::to_string(i));
  auto* vendor = dynamic_cast<FirebaseTrackingVendor*>(TrackingManager::Ins()->vendors()[0].get());
  EXPECT_EQ(vendor->pendingEvents().size(), FirebaseTrackingVendor::kMaxPendingEvents);
  EXPECT_EQ(vendor->pendingEvents().front()->Name(), "e20");
  // Each comparison adds 0 or 1. Twenty events are dropped but only one warning is written, so a
  // long wait does not flood the log.
  int warnings = 0;
  for (const auto& line : log_.lines()) warnings += line.level == platform::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  ASSERT_TRUE(StartFirebase());
  // Events() leaves out the set-up calls, so its size can be compared with the queue limit
  // directly.
  EXPECT_EQ(FirebaseAnalytics::Events().size(), FirebaseTrackingVendor::kMaxPendingEvents);
  EXPECT_EQ(FirebaseAnalytics::Events().back().name, "e" + std::to_string(sent - 1));
}

TEST_F(VendorsTest, FacebookLogsOnlyOnceItIsInitialised) {
  Start({{"vendors", {Vendor(1, "FBTrackingVendor")}}});
  // Before the SDK is ready a plain event is lost, while a login is remembered. Two logins
  // collapse into one, so a single user_login is sent afterwards.
  TrackingManager::SendEvent("dropped");
  TrackingManager::OnUserLogin("a");
  TrackingManager::OnUserLogin("b");
  EXPECT_TRUE(FacebookSdk::Sent().calls().empty());

  zelko::FBManager::Ins()->Init();
  Step();
  ASSERT_TRUE(zelko::FBManager::Initialized());
  ASSERT_EQ(FacebookSdk::Sent().calls().size(), 1u) << "one waiting login";
  EXPECT_EQ(FacebookSdk::Sent().calls()[0].name, "user_login");

  FacebookSdk::Sent().Clear();
  TrackingManager::SendEvent(TrackingEvent::Create("valued", 4));
  TrackingManager::SendEvent("bare");
  TrackingManager::SendEvent("with", "k", 2);
  platform::Application::Quit();
  const auto& sent = FacebookSdk::Sent().calls();
  // Three events and the "End Game" that the quit adds.
  ASSERT_EQ(sent.size(), 4u);
  // The event's own value goes in valueToSum as a float and not among the parameters. An event
  // without pairs passes no parameters at all, and the number 2 is turned into text.
  EXPECT_EQ(sent[0].valueToSum, 4.f);
  EXPECT_FALSE(sent[0].parameters);
  EXPECT_FALSE(sent[1].parameters) << "no map at all";
  EXPECT_EQ(sent[2].parameters->at("k"), "2");
  EXPECT_EQ(sent[3].name, "End Game");
}

TEST_F(VendorsTest, GameAnalyticsGetsAdsEventsAndOneProgression) {
  struct Case {
    const char* what;
    nlohmann::json adsConfig;
    bool subscribes;
  };
  // The lookup goes by network id and the enabled flag, not by position: in the first case the
  // AppLovin entry, id 0, comes second in the list.
  const Case cases[] = {
      {"AppLovin enabled", {{"networks", {{{"id", 2}, {"enabled", true}}, {{"id", 0}, {"enabled", true}}}}}, true},
      {"AppLovin disabled", {{"networks", {{{"id", 0}, {"enabled", false}}}}}, false},
      {"no AppLovin entry", nlohmann::json::object(), false},
  };
  for (const Case& c : cases) {
    platform::Application::Reset();
    zelko::ThirdPartyConfig::Ins()->adsConfig = c.adsConfig;
    Start({{"vendors", {Vendor(1, "GATrackingVendor")}}});
    const auto& calls = GameAnalytics::Sent().calls();
    // The impression subscription adds one call and has to come before initialisation; without it
    // Initialize is the first call. The "game" progression is started last in every case.
    ASSERT_EQ(calls.size(), c.subscribes ? 3u : 2u) << c.what;
    EXPECT_EQ(calls[0].kind, c.subscribes ? GameAnalytics::Kind::SubscribeMaxImpressions : GameAnalytics::Kind::Initialize)
        << c.what;
    EXPECT_EQ(calls.back().status, GAProgressionStatus::Start);
    EXPECT_EQ(calls.back().progression, "game");
  }
  // The vendor of the last case is still running, so the calls below go to it; its start-up calls
  // are cleared first.
  GameAnalytics::Sent().Clear();
  TrackingManager::OnEnterView("Shop");
  TrackingManager::OnRewardAdsComplete("ADMOB", "rw", "mode");
  TrackingManager::OnBannerLoad("IRONSRC", "b");
  TrackingManager::OnRewardInterShow("ADMOB", "ri", "x");
  platform::Application::Quit();
  const auto& calls = GameAnalytics::Sent().calls();
  // Three ads events plus the progression that the quit completes. OnEnterView makes an event that
  // is not of the ads type, so it is left out.
  ASSERT_EQ(calls.size(), 4u) << "the plain event is not sent";
  EXPECT_EQ(calls[0].action, GAAdAction::RewardReceived);
  EXPECT_EQ(calls[0].type, GAAdType::Interstitial);
  EXPECT_EQ(calls[0].adSdkName, "ADMOB");
  EXPECT_EQ(calls[0].placement, "rw");
  // A banner load is not dropped: it is sent with the action Undefined. In the same way
  // OnRewardInterShow is sent with the type Undefined.
  EXPECT_EQ(calls[1].action, GAAdAction::Undefined);
  EXPECT_EQ(calls[1].type, GAAdType::Banner);
  EXPECT_EQ(calls[2].action, GAAdAction::Show);
  EXPECT_EQ(calls[2].type, GAAdType::Undefined);
  EXPECT_EQ(calls[3].status, GAProgressionStatus::Complete);
}

TEST_F(VendorsTest, TheEmptyAndAdjustVendorsAcceptEverything) {
  // Neither vendor gets a key or other settings of its own. Both must still be created and take an
  // event, a login and a quit without an error line.
  Start({{"vendors", {Vendor(1, "EmptyTrackingVendor"), Vendor(2, "AdjustTrackingVendor")}}});
  EXPECT_EQ(TrackingManager::Ins()->vendors().size(), 2u);
  TrackingManager::OnEnterView("Shop");
  TrackingManager::OnUserLogin("x");
  platform::Application::Quit();
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
}  // namespace tracking_test
