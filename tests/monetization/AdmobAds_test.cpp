// The AdMob adapter over the stand-in of the app's Android bridge: the bridge's messages come from its
// worker thread (or any thread) and reach the displayers on the main thread.
#include <atomic>
#include <mutex>
#include <thread>

#include "core/util/AndroidUtil.h"
#include "monetization/AdsFixture.h"
#include "monetization/ads/admob/AdmobAds.h"
#include "monetization/ads/admob/AdmobNative.h"
#include "monetization/ads/admob/AppOpenAd.h"
#include "monetization/ads/admob/NativeAdmob.h"
#include "platform/MainThread.h"
#include "platform/NativeMessages.h"
#include "platform/ads/AdmobBridge.h"

namespace ads_test {
namespace {

using platform::AdmobBridge;
using platform::SimulatedAdNetwork;
using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::AdsNetworkID;
using zelko::ads::AdsValue;
using zelko::ads::NativeAdmob;
using zelko::ads::NativeAdsData;
using zelko::ads::NativeAdsType;

// Drives the AdMob adapter from both ends: ad settings go in through Init and bridge messages
// through NativeMessages::Send or NativeAdmob::Receive, and the tests read back the events raised,
// the calls recorded by AdmobBridge, the tracked events and the log. A received message is queued
// and raised on the main thread in a later frame, so a test has to Step or Advance before its
// effect can be seen. Tests that need a loaded ad first wait for it with AdvanceUntil, and those
// that count tracked events take a Mark beforehand so that earlier ones stay out.
class AdmobTest : public AdsTest {
 protected:
  static int CallCount(const std::string& method) { return static_cast<int>(AdmobBridge::CallsOf(method).size()); }
  static bool AdOnScreen() { return SimulatedAdNetwork::FullScreenAd() != nullptr; }
  // Finds the first event of that name at or after index `mark`, or null. The pointer refers to an
  // element of the probe's list, so callers read it before they let the test run on.
  const test_support::RecordingTrackingVendor::Event* Tracked(const std::string& name, size_t mark = 0) const {
    const auto& events = test_support::TrackingProbe::Events();
    for (size_t i = mark; i < events.size(); ++i)
      if (events[i].name == name) return &events[i];
    return nullptr;
  }
};

// ---- the paid payload ----

TEST_F(AdmobTest, PaidPayloadsReadTheirFiveFieldsAndRefuseTheRest) {
  // `value` is what ValueMicros() should return, which is the payload's third field divided by a
  // million: 12345.6 becomes 0.0123456. For a refused payload, `value` and `precision` are not
  // looked at.
  struct Case {
    std::string payload;
    bool reads;
    double value;
    int precision;
  };
  // Underscores separate unit, source, amount, currency and precision. One comma may stand for the
  // decimal point, a negative amount reads, and fields after the fifth are ignored. Refused are
  // too few fields, an empty amount, trailing letters, several commas, nan and inf, and a
  // precision that is not a number or, like 99999999999, does not fit a 32-bit int.
  const std::vector<Case> cases{
      {"u_src_12345,6_USD_3", true, 0.0123456, 3},
      {"u_src_12345.6_USD_3", true, 0.0123456, 3},
      {"u_src_2000_EUR_1_extra_fields", true, 0.002, 1},
      {"u_src_-5_USD_0", true, -0.000005, 0},
      {"u_src_12345_USD", false, 0, 0},
      {"", false, 0, 0},
      {"u_src_12x_USD_3", false, 0, 0},
      {"u_src_1,2,3_USD_3", false, 0, 0},
      {"u_src_nan_USD_3", false, 0, 0},
      {"u_src_inf_USD_3", false, 0, 0},
      {"u_src_100_USD_three", false, 0, 0},
      {"u_src_100_USD_99999999999", false, 0, 0},
      {"u_src__USD_3", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    // The ad format is not in the payload; the caller passes it, and it comes back from
    // AdsFormat().
    const auto value = NativeAdmob::ParsePaid(c.payload, "native");
    ASSERT_EQ(value.has_value(), c.reads);
    // A refused payload gives an empty optional, which must not be dereferenced below.
    if (!c.reads) continue;
    EXPECT_EQ(value->AdUnit(), "u");
    EXPECT_EQ(value->AdsSourceName(), "src");
    EXPECT_EQ(value->AdsFormat(), "native");
    // The tolerance is far below the smallest amount in the table, 0.000005, so a value wrongly
    // read as zero would still fail.
    EXPECT_NEAR(value->ValueMicros(), c.value, 1e-12);
    EXPECT_EQ(value->PrecisionType(), c.precision);
  }
  EXPECT_EQ(NativeAdmob::ParsePaid("u_src_1_USD_3", "app_open")->CurrencyCode(), "USD");
}

TEST_F(AdmobTest, APaidMessageThatDoesNotReadIsLoggedAndDroppedAndAGoodOneReachesTracking) {
  std::vector<std::string> paid;
  // This handler must stay silent: the one native message sent below has a single field instead of
  // five.
  auto native = NativeAdmob::NativeAdsEvent::onAdsPaidEvent.Connect(
      [&](const AdsValue& v) { paid.push_back("native " + v.AdUnit()); });
  auto appOpen = NativeAdmob::AppOpenAdEvent::onAdsPaidEvent.Connect(
      [&](const AdsValue& v) { paid.push_back(v.AdsFormat() + " " + v.AdUnit()); });
  auto rewardInter = NativeAdmob::RewardedInterstitialEvent::OnAdsPaidEvent.Connect(
      [&](const AdsValue& v) { paid.push_back(v.AdsFormat() + " " + v.AdUnit()); });
  NativeAdmob::Ins();
  Step();  // the receiver takes its name
  ASSERT_TRUE(platform::NativeMessages::HasReceiver(NativeAdmob::kObjectName));
  // From a thread of the bridge, as on a device: a throw there would end the app.
  std::thread bridge([] {
    // Two payloads that do not read come first, then two good ones, then an unknown method, so the
    // good ones also show that a dropped message does not stop those queued behind it.
    platform::NativeMessages::Send(NativeAdmob::kObjectName, "OnNativeAdPaid", "broken");
    platform::NativeMessages::Send(NativeAdmob::kObjectName, "AppOpenAd_onPaidEvent", "a_src_x_USD_1");
    platform::NativeMessages::Send(NativeAdmob::kObjectName, "RewardedInterstitial_onPaidEvent", "r_src_1500_USD_1");
    platform::NativeMessages::Send(NativeAdmob::kObjectName, "AppOpenAd_onPaidEvent", "a_src_2500_USD_2");
    platform::NativeMessages::Send(NativeAdmob::kObjectName, "NoSuchMethod", "x");
  });
  // Joining first means all five messages have been sent before the next check, so an empty list
  // shows that they are queued and not merely late.
  bridge.join();
  EXPECT_TRUE(paid.empty()) << "raised on the main thread, in a later frame";
  Step();
  // The reward message was sent before the app-open one and is raised first. Each format name
  // comes from the method that received the message.
  EXPECT_EQ(paid, (std::vector<std::string>{"reward_inter r", "app_open a"}));
  EXPECT_TRUE(log_.Contains("NativeAdmob.OnNativeAdPaid: dropped the message \"broken\""));
  EXPECT_TRUE(log_.Contains("NativeAdmob.AppOpenAd_onPaidEvent: dropped the message \"a_src_x_USD_1\""));
  EXPECT_TRUE(log_.Contains("Zelko_NativeAdmob: no method NoSuchMethod"));
}

// ---- messages from any thread ----

TEST_F(AdmobTest, MessagesFromManyThreadsAreRaisedOnTheMainThreadInTheOrderEachSentThem) {
  NativeAdmob::Ins();
  Step();
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> loaded;
  bool offMainThread = false;
  auto connection = NativeAdmob::AppOpenAdEvent::OnAdLoaded.Connect([&](const std::string& unit) {
    // The handler appends to `loaded` without a lock, which is sound only if it runs on the main
    // thread; this flag checks exactly that.
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
    loaded.push_back(unit);
  });
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Each text carries its thread and its index there, so "2:17" is the eighteenth message of
      // thread 2.
      for (int i = 0; i < kEach; ++i)
        NativeAdmob::Receive("AppOpenAd_onAdLoaded", std::to_string(t) + ":" + std::to_string(i));
    });
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(loaded.empty());
  Step();
  // One Step must deliver the whole queue, 4 times 50 or 200 messages, with none lost or doubled.
  ASSERT_EQ(loaded.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_FALSE(offMainThread);
  // next[t] is the index expected next from thread t. Threads may interleave freely, but "2:17"
  // passes only when next[2] is 17, which then becomes 18.
  std::vector<int> next(kThreads, 0);
  for (const auto& entry : loaded) {
    const int t = std::stoi(entry.substr(0, entry.find(':')));
    EXPECT_EQ(std::stoi(entry.substr(entry.find(':') + 1)), next[t]++) << entry;
  }
}

TEST_F(AdmobTest, TheBridgeSendsFromItsOwnThreadAndKeepsMessagesUntilSomethingAnswersToTheName) {
  // The bridge starts before anything answers to "Zelko_NativeAdmob".
  AndroidUtil::CallJavaStaticMethod(NativeAdmob::kBridgeClass, "Init", {false, 30});
  Advance(0.2);
  EXPECT_EQ(AdmobBridge::Kept(), 1) << "\"OnInit\" waits for its receiver";
  // The handler runs on the bridge's thread while the test reads on its own, so the lock guards
  // both the list and the flag.
  std::mutex mutex;
  std::vector<std::string> received;
  bool onMainThread = false;
  const auto mainThread = std::this_thread::get_id();
  auto receiver = platform::NativeMessages::Register(NativeAdmob::kObjectName, [&](const std::string& method, const std::string&) {
    std::lock_guard lock(mutex);
    received.push_back(method);
    // Once true the flag stays true, so a single delivery on the main thread is enough to fail the
    // test.
    onMainThread = onMainThread || std::this_thread::get_id() == mainThread;
  });
  Step();
  AdmobBridge::Flush();
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(received, std::vector<std::string>{"OnInit"});
    EXPECT_FALSE(onMainThread) << "sent from the bridge's own thread";
  }
  EXPECT_EQ(AdmobBridge::Kept(), 0);
}

TEST_F(AdmobTest, TheReceiverRaisesTheBridgesStartOnTheMainThreadOnceItHasItsName) {
  AndroidUtil::CallJavaStaticMethod(NativeAdmob::kBridgeClass, "Init", {false, 30});
  Advance(0.2);
  std::thread::id raisedOn;
  int initialized = 0;
  // Connected before any further frame runs, so the kept "OnInit" cannot be raised before somebody
  // listens.
  auto connection = NativeAdmob::Ins()->OnInitialized.Connect([&] {
    raisedOn = std::this_thread::get_id();
    ++initialized;
  });
  ASSERT_TRUE(AdvanceUntil([&] { return initialized > 0; }, 0.2));
  EXPECT_EQ(initialized, 1);
  // A default thread id matches no running thread, so this also fails if the handler never ran.
  EXPECT_EQ(raisedOn, std::this_thread::get_id());
  // The bridge addresses its messages by object name, so the object found under that name has to
  // be the receiver's own.
  EXPECT_EQ(platform::GameObject::Find(NativeAdmob::kObjectName), NativeAdmob::Ins()->gameObject());
}

// ---- start-up ----

TEST_F(AdmobTest, DisplayersRegisteredBeforeTheBridgeStartedWaitForItAndLaterOnesStartAtOnce) {
  // A start of one second leaves room to look at the state before the bridge is ready: 0.9 seconds
  // pass below with nothing started.
  SimulatedAdNetwork::Get("admob")->startSeconds = 1;
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "native-unit"}}),
                              AdsFormat("RWD_INTER", {{"ADMOB", 1, "reward-inter-unit"}})}));
  // The cast is unchecked and needs the ADMOB entry to be an AdmobAds. It is made to reach
  // PendingDisplayerInit, and a null pointer stays null for the check that follows.
  auto* network = static_cast<zelko::ads::AdmobAds*>(Ads::GetAdsNetwork(AdsNetworkID::ADMOB));
  ASSERT_NE(network, nullptr);
  EXPECT_TRUE(network->PendingDisplayerInit);
  // An ASSERT, because the next line indexes the first recorded call. The same holds for
  // InitAppOpenAd further down.
  ASSERT_EQ(CallCount("Init"), 1);
  EXPECT_EQ(AdmobBridge::CallsOf("Init")[0].args, (std::vector<std::string>{"false", "30"}));
  Advance(0.9);
  EXPECT_EQ(CallCount("InitNativeAds"), 0);
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return !network->PendingDisplayerInit; }, 0.5));
  EXPECT_EQ(CallCount("InitNativeAds"), 1);
  // The first list holds the placements and the second the second placements; with none configured
  // it is sent as "[]".
  EXPECT_EQ(AdmobBridge::CallsOf("InitNativeAds")[0].args, (std::vector<std::string>{"[native-unit]", "[]"}));
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 1);
  // A displayer of another format made now starts at once.
  zelko::ads::DisplayConfig appOpen;
  appOpen.networkId = AdsNetworkID::ADMOB;
  appOpen.placement = "app-open-unit";
  network->RegisterDisplayer(AdsType::APP_OPEN, appOpen);
  // No frame runs between registering and this check, so the call must come from RegisterDisplayer
  // itself and not from the pending start.
  ASSERT_EQ(CallCount("InitAppOpenAd"), 1);
  EXPECT_EQ(AdmobBridge::CallsOf("InitAppOpenAd")[0].args, (std::vector<std::string>{"app-open-unit", "90"}));
  // A second "OnInit" starts nothing twice.
  NativeAdmob::Receive("OnInit", "");
  // Receive only queues the message, so time has to pass before the counts could show a second
  // start.
  Advance(0.1);
  EXPECT_EQ(CallCount("InitNativeAds"), 1);
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 1);
}

TEST_F(AdmobTest, FormatsTheBridgeDoesNotServeAreLeftOutWithTheirError) {
  Init(AdsSection({"ADMOB"}, {AdsFormat("REWARDED", {{"ADMOB", 1, "r"}}), AdsFormat("BANNER", {{"ADMOB", 1, "b"}}),
                              AdsFormat("INTERSTITIAL", {{"ADMOB", 1, "i"}})}));
  for (const char* type : {"REWARDED", "BANNER", "INTERSTITIAL"})
    EXPECT_TRUE(log_.Contains(std::string("USE_GOOGLE_MOBILE_ADS not defined. Can not find creators of ") + type)) << type;
  // The controller exists even though no displayer could be made for its format; only its list is
  // empty.
  EXPECT_TRUE(Ads::GetAdsController(AdsType::REWARDED)->displayers().empty());
  EXPECT_EQ(Ads::GetAdsNetwork(AdsNetworkID::ADMOB)->ToString(), "admob");
}

// ---- rewarded interstitials ----

TEST_F(AdmobTest, ARewardedInterstitialLoadsShowsPausesAndReportsItsRewardThroughTheFacade) {
  Init(AdsSection({"ADMOB"}, {AdsFormat("RWD_INTER", {{"ADMOB", 1, "ri-unit"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::RWD_INTER); }, 3));
  auto* controller = Ads::GetAdsController(AdsType::RWD_INTER);
  // A borrowed pointer: the controller owns the displayer, and the same one serves both rounds
  // below.
  auto* displayer = controller->displayers().front().get();
  std::vector<std::string> order;
  std::vector<platform::Connection> spies;
  spies.push_back(displayer->onAdsShowCompleted.Connect([&] { order.push_back("completed"); }));
  spies.push_back(displayer->onAdsCancel.Connect([&] { order.push_back("cancel"); }));
  spies.push_back(displayer->onAdsHide.Connect([&] { order.push_back("hide"); }));
  const size_t mark = Mark();

  // The first round earns the reward and the second does not. The expected order is callback,
  // completed, hide and then callback, cancel, hide.
  for (bool earned : {true, false}) {
    SCOPED_TRACE(earned);
    Sim("admob", AdFormat::RewardedInterstitial).earnReward = earned;
    order.clear();
    // In the second round this waits for the ad whose load began when the first was dismissed.
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::RWD_INTER); }, 3));
    std::vector<bool> results;
    Ads::ShowRewardInter([&](bool r) {
      results.push_back(r);
      order.push_back("callback");
    });
    ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 0; }, 1)) << "the game pauses";
    EXPECT_TRUE(AdOnScreen());
    EXPECT_TRUE(Ads::IsShowing(AdsType::RWD_INTER));
    ASSERT_TRUE(ClickClose());
    EXPECT_TRUE(results.empty()) << "the dismissal comes through the bridge";
    ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 0.2));
    EXPECT_EQ(results, std::vector<bool>{earned});
    // The caller's callback runs before the displayer's own events, and hide comes last whether or
    // not the reward was earned.
    EXPECT_EQ(order, (std::vector<std::string>{"callback", earned ? "completed" : "cancel", "hide"}));
    EXPECT_FALSE(Ads::IsShowing(AdsType::RWD_INTER));
    EXPECT_FALSE(displayer->Available()) << "loading the next";
    // Waited for rather than checked at once, since the time scale may return a little after the
    // callback has run.
    ASSERT_TRUE(AdvanceUntil([] { return platform::Time::timeScale() == 1; }, 0.2));
  }
  const auto names = TrackedSince(mark);
  EXPECT_EQ(Count(names, "reward_inter"), 2);
  EXPECT_EQ(Count(names, "reward_inter_complete"), 1);
  EXPECT_EQ(Count(names, "reward_inter_cancel"), 1);
  EXPECT_EQ(Count(names, "admob_ad_revenue"), 2) << "each show's paid event";
  const auto* revenue = Tracked("admob_ad_revenue", mark);
  ASSERT_NE(revenue, nullptr);
  EXPECT_EQ(revenue->parameters.at("adunitid"), "ri-unit");
  // One load at the start and one after each of the two shows.
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 3);
  EXPECT_EQ(CallCount("ShowRewardedInterstitial"), 2);
}

TEST_F(AdmobTest, ARewardedInterstitialThatFailsToShowEndsItsShowWithoutARewardAndLoadsAgain) {
  Sim("admob", AdFormat::RewardedInterstitial).showFails = true;
  Init(AdsSection({"ADMOB"}, {AdsFormat("RWD_INTER", {{"ADMOB", 1, "ri-unit"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::RWD_INTER); }, 3));
  auto* displayer = Ads::GetAdsController(AdsType::RWD_INTER)->displayers().front().get();
  int hides = 0, failures = 0, rewards = 0;
  auto h = displayer->onAdsHide.Connect([&] { ++hides; });
  auto f = displayer->onAdsShowFailed.Connect([&] { ++failures; });
  auto r = displayer->onAdsShowCompleted.Connect([&] { ++rewards; });
  std::vector<bool> results;
  Ads::ShowRewardInter([&](bool v) { results.push_back(v); });
  // The caller must get an answer even when no ad appears; without it the format would remain
  // busy.
  ASSERT_TRUE(AdvanceUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(Ads::IsShowing(AdsType::RWD_INTER)) << "the format takes the next request";
  EXPECT_EQ(platform::Time::timeScale(), 1);
  // The first load plus the one begun by the failed show.
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 2);
  // The next ad shows once the network serves again.
  Sim("admob", AdFormat::RewardedInterstitial).showFails = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::RWD_INTER); }, 3));
  Ads::ShowRewardInter([&](bool v) { results.push_back(v); });
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  ASSERT_TRUE(ClickClose());
  ASSERT_TRUE(AdvanceUntil([&] { return results.size() == 2; }, 0.2));
  // The first result is still there and there are just two, so the failed show answered its caller
  // once and the later show did not answer it again.
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AdmobTest, AFailedRewardedInterstitialLoadIsTriedAgainAfterTheReloadInterval) {
  Sim("admob", AdFormat::RewardedInterstitial).fill = false;
  Init(AdsSection({"ADMOB"}, {AdsFormat("RWD_INTER", {{"ADMOB", 1, "ri-unit"}})}, {{"adsReloadInterval", 2}}));
  ASSERT_TRUE(AdvanceUntil([] { return CallCount("LoadRewardedInterstitial") == 1; }, 1));
  // With the answer 0.5 seconds after the request and an interval of 2, the next load is due at
  // 2.5. This stops at 2.3, and the wait below reaches 2.7, so a load that is too early or too
  // late fails.
  Advance(0.5 + 1.8);  // the answer, then most of the interval
  EXPECT_EQ(CallCount("LoadRewardedInterstitial"), 1);
  ASSERT_TRUE(AdvanceUntil([] { return CallCount("LoadRewardedInterstitial") == 2; }, 0.4));
}

TEST_F(AdmobTest, ARewardMessageWhoseAmountDoesNotReadStillCounts) {
  Init(AdsSection({"ADMOB"}, {AdsFormat("RWD_INTER", {{"ADMOB", 1, "ri-unit"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::RWD_INTER); }, 3));
  std::vector<bool> results;
  Ads::ShowRewardInter([&](bool v) { results.push_back(v); });
  NativeAdmob::Receive("RewardedInterstitial_onAdShowed", "");
  // The arrival of the reward message is what counts: "coins" is no amount, yet the dismissal that
  // follows must still report true.
  NativeAdmob::Receive("RewardedInterstitial_OnRewarded", "coins");
  NativeAdmob::Receive("RewardedInterstitial_OnDismissed", "");
  // All three messages are raised in this one frame, in the order sent, so the reward is known
  // before the dismissal ends the show.
  Step();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(log_.Contains("the reward \"coins\" does not read"));
}

// ---- native ads ----

TEST_F(AdmobTest, NativeAdsDrawOverTheirRectangleInTheirColoursAndReportLoadsFailuresAndRevenue) {
  Sim("admob", AdFormat::Native).paidValue = 0.0031;
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "native-unit"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsNativeAdsReady(NativeAdsType::MEDIUM); }, 3));
  const size_t mark = Mark();
  // The arguments are left, top, width and height. Fractions are cut off, not rounded: 300.99
  // becomes 300.
  zelko::ads::AdsRect rect(12.9f, 340.5f, 300.99f, 250.2f);
  Ads::ShowNative(NativeAdsData(NativeAdsType::MEDIUM, rect, platform::Color(1, 0.5f, 0, 0.3f),
                                platform::Color(0.2f, 0.4f, 1, 1)));
  const auto shown = AdmobBridge::Native(1);
  EXPECT_TRUE(shown.showing);
  EXPECT_EQ(shown.top, 340);
  EXPECT_EQ(shown.left, 12);
  EXPECT_EQ(shown.width, 300);
  EXPECT_EQ(shown.height, 250);
  // Each channel is scaled to 255 and rounded, so 0.5 gives 127.5 and then 128, which is 80 in
  // hex.
  EXPECT_EQ(shown.textColor, "#FF8000") << "alpha dropped";
  EXPECT_EQ(shown.actionColor, "#3366FF");
  // The bridge numbers native ads by type: MEDIUM is 1, as the argument of HideNativeAds also
  // shows, and showing it must leave 0 alone.
  EXPECT_FALSE(AdmobBridge::Native(0).showing);
  ASSERT_TRUE(AdvanceUntil([&] { return Tracked("admob_ad_revenue", mark) != nullptr; }, 0.2));
  EXPECT_EQ(Tracked("admob_ad_revenue", mark)->parameters.at("adunitid"), "native-unit");
  EXPECT_NE(Tracked("native", mark), nullptr);
  Ads::HideNative(NativeAdsData(NativeAdsType::MEDIUM));
  EXPECT_FALSE(AdmobBridge::Native(1).showing);
  EXPECT_EQ(AdmobBridge::CallsOf("HideNativeAds").back().args, std::vector<std::string>{"1"});

  // 2 is held to 1 and -1 to 0, while 0.0019 times 255 is about 0.48 and rounds to 0.
  EXPECT_EQ(zelko::ads::AdmobNative::HexColor(platform::Color(2, -1, 0.0019f, 1)), "#FF0000") << "clamped";

  // A failed native load is only tracked, with the placement the bridge names.
  NativeAdmob::Receive("OnNativeLoadedAdFailed", "0_native_unit_with_underscores");
  Step();
  const auto* failed = Tracked("native_load_failed", mark);
  ASSERT_NE(failed, nullptr);
  // Only the first underscore separates the leading number from the placement, so underscores
  // within the unit's name survive.
  EXPECT_EQ(failed->parameters.at("placement"), "native_unit_with_underscores");
  EXPECT_EQ(failed->parameters.at("ad_network"), "admob");
}

TEST_F(AdmobTest, TheTestSwitchAsksForTheSampleUnitAndEmptyUnitListsStayEmpty) {
  struct Case {
    bool simulate;
    nlohmann::json display;
    std::vector<std::string> args;
  };
  // With the switch on, the sample unit replaces both "mine" and "second". With no placement the
  // lists are empty and do not hold an empty name. With useMultiPlacements the two arrays are sent
  // joined by commas.
  const std::vector<Case> cases{
      {true,
       {{"networkId", "ADMOB"}, {"placement", "mine"}, {"placement2nd", "second"}},
       {"[ca-app-pub-3940256099942544/2247696110]", "[ca-app-pub-3940256099942544/2247696110]"}},
      {false, {{"networkId", "ADMOB"}}, {"[]", "[]"}},
      {false,
       {{"networkId", "ADMOB"}, {"useMultiPlacements", true}, {"placements", {"a", "b"}}, {"placement2nds", {"c"}}},
       {"[a,b]", "[c]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display.dump());
    // Each round waits for exactly one InitNativeAds call and reads the first record, so calls
    // from the round before must not remain.
    platform::Application::Reset();
    auto section = AdsSection({"ADMOB"}, {}, {{"simulateAdsTest", c.simulate}});
    // Written out as JSON because these displays need keys that the AdsFormat calls elsewhere do
    // not set. The braces make an array of one format holding an array of one display.
    section["android"]["formats"] = {{{"type", "NATIVE"}, {"displays", {c.display}}}};
    Init(section);
    ASSERT_TRUE(AdvanceUntil([] { return CallCount("InitNativeAds") == 1; }, 1));
    EXPECT_EQ(AdmobBridge::CallsOf("InitNativeAds")[0].args, c.args);
  }
}

// ---- app-open ads ----

TEST_F(AdmobTest, TheBridgeShowsAnAppOpenAdOnReturnAfterItsWaitUnlessAnotherAdIsOnScreen) {
  Init(AdsSection({"ADMOB", "APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "max-r"}}),
                                         AdsFormat("APP_OPEN", {{"ADMOB", 1, "app-open-unit"}})}));
  // AppOpen() can still be null while the bridge starts, so it is tested before IsReady().
  ASSERT_TRUE(AdvanceUntil([] { return AdmobBridge::AppOpen() && AdmobBridge::AppOpen()->IsReady(); }, 3));
  const size_t mark = Mark();
  // Within the wait nothing shows.
  platform::Application::Pause(true);
  platform::Application::Pause(false);
  Step();
  EXPECT_FALSE(AdOnScreen());
  // 90 seconds is the wait that the adapter hands to InitAppOpenAd; leaving and returning after it
  // brings the ad up.
  Advance(90);
  platform::Application::Pause(true);
  platform::Application::Pause(false);
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 0.1));
  ASSERT_TRUE(AdvanceUntil([&] { return Tracked("appopen_ad", mark) != nullptr; }, 0.1));
  ASSERT_TRUE(AdvanceUntil([&] { return Tracked("admob_ad_revenue", mark) != nullptr; }, 0.1));
  EXPECT_EQ(Tracked("admob_ad_revenue", mark)->parameters.at("adunitid"), "app-open-unit");
  ASSERT_TRUE(ClickClose());

  // Switched off while a rewarded ad is on screen.
  Advance(91);
  // Both ads have to be ready: the rewarded one to be shown, and the app-open one so that a
  // missing ad is not the reason it stays away later.
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED) && AdmobBridge::AppOpen()->IsReady(); }, 3));
  Ads::ShowRewardAds([](bool) {});
  ASSERT_TRUE(AdvanceUntil(AdOnScreen, 1));
  EXPECT_FALSE(AdmobBridge::AppOpenDisplayable());
  ASSERT_TRUE(ClickClose());
  EXPECT_TRUE(AdmobBridge::AppOpenDisplayable());
  auto* appOpenUnit = AdmobBridge::AppOpen();
  // The first part has already tracked a show after `mark`, so the check compares with this count
  // and not with zero.
  const int shows = Count(TrackedSince(mark), "appopen_ad");
  platform::Application::Pause(true);
  platform::Application::Pause(false);
  // Twice the 0.1 seconds within which the ad had to appear above, so a show would have been
  // noticed.
  Advance(0.2);
  EXPECT_EQ(Count(TrackedSince(mark), "appopen_ad"), shows) << "the rewarded ad's close restarted the wait";
  EXPECT_FALSE(appOpenUnit->IsShowing());
}

TEST_F(AdmobTest, AFailedAppOpenLoadIsReportedAsANoFillOfAdmob) {
  Sim("admob", AdFormat::AppOpen).fill = false;
  Init(AdsSection({"ADMOB"}, {AdsFormat("APP_OPEN", {{"ADMOB", 1, "app-open-unit"}})}));
  // Searches from the first tracked event, since the failure follows Init directly and there is
  // nothing earlier to leave out.
  ASSERT_TRUE(AdvanceUntil([&] { return Tracked("appopen_ad_no_fill") != nullptr; }, 3));
  const auto* noFill = Tracked("appopen_ad_no_fill");
  // This event spells the network "Admob", whereas native_load_failed carries "admob"; the tests
  // hold each event to its own spelling.
  EXPECT_EQ(noFill->parameters.at("ad_network"), "Admob");
  EXPECT_EQ(noFill->parameters.at("placement"), "app-open-unit");
}

}  // namespace
}  // namespace ads_test
