// The ad widgets: the banner strip, the three ad buttons and the native-ad frame, all driven by the
// facade over the local ad network.
#include <cmath>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "core/util/SafeArea.h"
#include "monetization/ads/AdsDisplayer.h"
#include "monetization/ads/UIAdsBannerBackground.h"
#include "monetization/ads/UIAdsButtons.h"
#include "monetization/ads/UINativeAds.h"
#include "platform/Screen.h"
#include "platform/ads/AdmobBridge.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/CoreHandler.h"

namespace ads_test {
namespace {

using test_support::AdsFormat;
using test_support::AdsSection;
using zelko::ads::NativeAdsType;
using zelko::ads::UIAdsBannerBackground;
using zelko::ads::UIInterstitialButton;
using zelko::ads::UINativeAds;
using zelko::ads::UIRewardAdsButton;
using zelko::ads::UIRewardInterstitialButton;

// Base of the widget tests. It builds buttons under a hand-made canvas on inactive objects; a test
// fills in the fields, connects its listeners and then activates the object, which is when the
// widget first reacts. Tests read the outcome through State().
class AdsWidgetsTest : public AdsTest {
 protected:
  // The scale factor and the screen are global, so a value left behind would shift the pixel
  // arithmetic of the next test.
  void TearDown() override {
    zelko::CoreHandler::ScaleFactor = 1;
    platform::Screen::ResetToDefaults();
    AdsTest::TearDown();
  }
  // The scale is pixels per canvas unit: at 2, a length of 100 pixels takes 50 units.
  platform::GameObject* MakeCanvas(float scale = 1) {
    auto* object = platform::GameObject::Create("Canvas");
    platform::RectTransform::Of(object);
    object->AddComponent<platform::Canvas>()->set_scaleFactor(scale);
    return object;
  }
  // A button with its two nodes on an inactive object, so the caller sets fields before it wakes.
  template <class T>
  T* MakeButton(platform::GameObject* parent) {
    auto* object = platform::GameObject::Create("Button", parent);
    object->SetActive(false);
    // Nothing here sets widget->button. The widget finds it by itself, so State() is read only on
    // widgets that have been activated.
    object->AddComponent<platform::Button>();
    auto* widget = object->AddComponent<T>();
    widget->readyNode = platform::GameObject::Create("Ready", object);
    widget->notAvailableNode = platform::GameObject::Create("NotAvailable", object);
    return widget;
  }
  template <class T>
  static std::string State(const T* widget) {
    // Joins the three flags with a dash for each one that is off, so a single comparison covers
    // both nodes and the button, and a failure prints all of them.
    return std::string(widget->readyNode->activeSelf() ? "ready" : "-") + "/" +
           (widget->notAvailableNode->activeSelf() ? "not-available" : "-") + "/" +
           (widget->button->interactable() ? "interactable" : "-");
  }
};

// ---- interstitial buttons ----

struct FullScreenCase {
  // The ad format is named three ways: as the config spells it, as the local ad network's enum and
  // as the facade's type. All three have to mean the same format.
  const char* format;
  AdFormat simulated;
  AdsType type;
  // Picks the widget class, and also names the test case.
  bool rewardedInter;
  // The id used in the config section and the name the local ad network goes by, such as
  // "APPLOVIN" and "applovin"; they are not interchangeable.
  const char* networkId;
  const char* network;
};

// Runs one button scenario for both the interstitial and the rewarded interstitial, with the
// differences held in the parameter.
class FullScreenButtonTest : public AdsWidgetsTest, public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenButtonTest, TheButtonFollowsAvailabilityAndAClickShowsTheAdAndReportsAtOnce) {
  const FullScreenCase& c = GetParam();
  // Half a second of loading leaves time to enable the widget while no ad exists yet, which the
  // first State() check relies on. It is set before Init() so that the first load already takes
  // that long.
  Sim(c.network, c.simulated).loadSeconds = 0.5;
  // With skipAds on, the interstitial cap would count from creation and refuse a click this early.
  Init(AdsSection({c.networkId}, {AdsFormat(c.format, {{c.networkId, 1, "p"}})}, {{"skipAds", false}}));
  auto* canvas = MakeCanvas();
  UIInterstitialButton* widget = c.rewardedInter ? MakeButton<UIRewardInterstitialButton>(canvas)
                                                 : MakeButton<UIInterstitialButton>(canvas);
  std::vector<bool> completed;
  auto connection = widget->showAdsCompleted.Connect([&](bool v) { completed.push_back(v); });
  widget->gameObject()->SetActive(true);
  EXPECT_EQ(State(widget), "-/not-available/-") << "set at once on enabling";
  ASSERT_TRUE(AdvanceUntil([&] { return Ads::IsAvailable(c.type); }, 2));
  EXPECT_EQ(State(widget), "ready/-/interactable");
  ASSERT_TRUE(widget->button->Click());
  EXPECT_EQ(completed, std::vector<bool>{true}) << "the ad's end is not awaited";
  EXPECT_TRUE(Ads::IsShowing(c.type));
  // ClickClose is itself the polled condition: it returns false until the close button exists and
  // takes a click, then closes the ad and ends the wait.
  ASSERT_TRUE(AdvanceUntil(ClickClose, 2));
  // Closing the ad must not add a second report to the one made by the click.
  EXPECT_EQ(completed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, FullScreenButtonTest,
                         ::testing::Values(FullScreenCase{"INTERSTITIAL", AdFormat::Interstitial, AdsType::INTERSTITIAL, false,
                                                          "APPLOVIN", "applovin"},
                                           FullScreenCase{"RWD_INTER", AdFormat::RewardedInterstitial, AdsType::RWD_INTER, true,
                                                          "ADMOB", "admob"}),
                         [](const auto& info) { return std::string(info.param.rewardedInter ? "RewardedInter" : "Inter"); });

TEST_F(AdsWidgetsTest, WithAdsOffTheWidgetsShowNothingAvailable) {
  // Cleared before Init(), so that no controllers are built and the widgets have to cope without
  // them.
  zelko::GlobalConfig::Ins()->adsEnabled = false;
  Init(AdsSection({"APPLOVIN", "ADMOB"}, {AdsFormat("INTERSTITIAL", {{"APPLOVIN", 1, "i"}}),
                                          AdsFormat("REWARDED", {{"APPLOVIN", 1, "r"}}),
                                          AdsFormat("NATIVE", {{"ADMOB", 1, "n"}})}));
  auto* canvas = MakeCanvas();
  auto* inter = MakeButton<UIInterstitialButton>(canvas);
  auto* reward = MakeButton<UIRewardAdsButton>(canvas);
  auto* frame = platform::GameObject::Create("Native", canvas);
  frame->SetActive(false);
  auto* native = frame->AddComponent<UINativeAds>();
  native->background = platform::GameObject::Create("Background", frame);
  native->content = platform::RectTransform::Of(platform::GameObject::Create("Content", frame));
  inter->gameObject()->SetActive(true);
  reward->gameObject()->SetActive(true);
  frame->SetActive(true);
  Step();
  // The widgets answer differently to ads being off: the interstitial button stays visible as not
  // available, the rewarded button deactivates its whole object, and the native frame hides its
  // background and content without initializing.
  EXPECT_EQ(State(inter), "-/not-available/-");
  EXPECT_FALSE(reward->gameObject()->activeSelf()) << "the rewarded button hides itself";
  EXPECT_FALSE(native->initialized());
  EXPECT_FALSE(native->background->activeSelf());
  EXPECT_FALSE(native->content->gameObject()->activeSelf());
}

// ---- rewarded button ----

TEST_F(AdsWidgetsTest, TheRewardedButtonReportsTheRewardOrTheCancelAndHidesWhileRewardedAdsAreOff) {
  Sim("applovin", AdFormat::Rewarded).loadSeconds = 0.2;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("REWARDED", {{"APPLOVIN", 1, "r"}})}, {{"skipAds", false}}));
  auto* widget = MakeButton<UIRewardAdsButton>(MakeCanvas());
  // All three signals go into one list, so their order is checked too: showAdsCompleted comes
  // before onAdsRewarded or onAdsCanceled.
  std::vector<std::string> heard;
  auto a = widget->showAdsCompleted.Connect([&](bool v) { heard.push_back(v ? "completed" : "not-completed"); });
  auto b = widget->onAdsRewarded.Connect([&] { heard.push_back("rewarded"); });
  auto d = widget->onAdsCanceled.Connect([&] { heard.push_back("canceled"); });
  widget->gameObject()->SetActive(true);
  EXPECT_EQ(State(widget), "-/not-available/-");
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 2));
  EXPECT_EQ(State(widget), "ready/-/interactable");

  ASSERT_TRUE(widget->button->Click());
  EXPECT_FALSE(widget->button->interactable()) << "until the next availability report";
  ASSERT_TRUE(AdvanceUntil(ClickClose, 2));
  // The result may come some frames after the close click, so it is waited for; the wait ends at
  // once if it is already there.
  ASSERT_TRUE(AdvanceUntil([&] { return !heard.empty(); }, 2));
  EXPECT_EQ(heard, (std::vector<std::string>{"completed", "rewarded"}));

  heard.clear();
  // From here the simulated ad closes without a reward, which turns the same click path into false
  // followed by the cancel signal.
  Sim("applovin", AdFormat::Rewarded).earnReward = false;
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::REWARDED); }, 5));
  ASSERT_TRUE(widget->button->Click());
  ASSERT_TRUE(AdvanceUntil(ClickClose, 2));
  ASSERT_TRUE(AdvanceUntil([&] { return !heard.empty(); }, 2));
  EXPECT_EQ(heard, (std::vector<std::string>{"not-completed", "canceled"}));

  Ads::SetDisplayable(AdsType::REWARDED, false);
  EXPECT_FALSE(widget->gameObject()->activeSelf());
  // Turning the format on again cannot bring the button back, so whoever wants it visible has to
  // activate its object.
  Ads::SetDisplayable(AdsType::REWARDED, true);
  EXPECT_FALSE(widget->gameObject()->activeSelf()) << "no longer subscribed once it hid itself";
}

// ---- native frame ----

class NativeFrameTest : public AdsWidgetsTest {
 protected:
  // A frame whose content is a 300 x 100 rectangle with its top-left corner at (left, top) in canvas
  // units from the canvas's bottom-left corner.
  UINativeAds* MakeFrame(platform::GameObject* canvas, float left, float top) {
    auto* frame = platform::GameObject::Create("Native", canvas);
    frame->SetActive(false);
    auto* area = platform::RectTransform::Of(frame);  // stretched over the canvas
    area->set_anchorMin({0, 0});
    area->set_anchorMax({1, 1});
    area->set_sizeDelta({0, 0});
    auto* native = frame->AddComponent<UINativeAds>();
    native->adsType = NativeAdsType::SMALL;
    native->background = platform::GameObject::Create("Background", frame);
    auto* content = platform::RectTransform::Of(platform::GameObject::Create("Content", frame));
    // With the anchor at the parent's bottom-left and the pivot at the content's own top-left,
    // anchoredPosition is the top-left corner itself. For (10, 300) the content spans 10 to 310
    // across and 200 to 300 up.
    content->set_anchorMin({0, 0});
    content->set_anchorMax({0, 0});
    content->set_pivot({0, 1});
    content->set_sizeDelta({300, 100});
    content->set_anchoredPosition({left, top});
    native->content = content;
    // Connected while the frame is still inactive, so the reports raised on enabling are recorded
    // as well.
    auto s = native->showEvent.Connect([this](bool v) { shows.push_back(v); });
    auto d = native->dismissEvent.Connect([this](bool v) { dismisses.push_back(v); });
    connections.push_back(std::move(s));
    connections.push_back(std::move(d));
    return native;
  }
  // Needs an Init() whose NATIVE format got at least one displayer, since front() of an empty list
  // is undefined. A displayer of another kind would come back as null from the cast.
  zelko::ads::NativeAdsDisplayer* Displayer() {
    return dynamic_cast<zelko::ads::NativeAdsDisplayer*>(
        Ads::GetAdsController(AdsType::NATIVE)->displayers().front().get());
  }
  // The small native ad is on screen, as the AdMob bridge has it.
  static bool SmallShowing() { return platform::AdmobBridge::Native(0).showing; }
  // Values of showEvent and dismissEvent in the order they came, from all frames a test makes; the
  // last one tells the current state.
  std::vector<bool> shows, dismisses;
  // Keeps the connections beyond the end of MakeFrame(), for as long as the test runs.
  std::vector<platform::Connection> connections;
};

TEST_F(NativeFrameTest, WithoutALoadedAdItReportsNoFillOnceAndShowsTheFirstAdThatLoads) {
  // The frame is enabled well inside this half second, so it meets a controller that has no ad
  // ready.
  Sim("admob", AdFormat::Native).loadSeconds = 0.5;
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "n"}})}));
  auto* native = MakeFrame(MakeCanvas(), 10, 300);
  const size_t mark = Mark();
  native->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Count(TrackedSince(mark), "native_no_fill"), 1);
  EXPECT_TRUE(native->waitAdsForShow());
  EXPECT_FALSE(native->background->activeSelf());
  ASSERT_FALSE(dismisses.empty());
  // dismissEvent carries true while no ad is shown and false once one is, the opposite of the last
  // showEvent value.
  EXPECT_TRUE(dismisses.back());
  ASSERT_TRUE(AdvanceUntil([&] { return native->adsShown(); }, 2));
  EXPECT_TRUE(native->background->activeSelf());
  EXPECT_TRUE(shows.back());
  EXPECT_FALSE(dismisses.back());
  EXPECT_TRUE(SmallShowing());
  Advance(1);
  // A further second with the ad on screen adds no second no-fill event.
  EXPECT_EQ(Count(TrackedSince(mark), "native_no_fill"), 1);

  native->gameObject()->SetActive(false);
  EXPECT_FALSE(SmallShowing()) << "disabling hides its size";
  native->gameObject()->SetActive(true);
  EXPECT_TRUE(SmallShowing()) << "and enabling shows it again";
}

TEST_F(NativeFrameTest, TheAdGoesOverTheContentInDevicePixelsFromTheTopLeftWithinTheScreen) {
  platform::Screen::SetResolution(1080, 1920);
  zelko::CoreHandler::ScaleFactor = 0.5f;  // rendering at half resolution
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "n"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsNativeAdsReady(NativeAdsType::SMALL); }, 2));
  auto* canvas = MakeCanvas(2);
  // The height runs from canvas units up to device pixels down. A top of 900 units is 1800 pixels,
  // or 3600 at scale 0.5, which leaves 3840 - 3600 = 240 from the top. A top of 1200 gives 3840 -
  // 4800 = -960 and is held at 0; a top of -50 gives 3840 + 200 = 4040 and is held at 3840.
  struct Case {
    float top;
    float expectedY;
  };
  // Canvas units are 2 pixels; the screen is 1920 pixels high, 3840 over S.
  for (const Case& c : {Case{900, 3840 - 1800 / 0.5f}, Case{1200, 0}, Case{-50, 3840}}) {
    SCOPED_TRACE(c.top);
    auto* native = MakeFrame(canvas, 10, c.top);
    native->gameObject()->SetActive(true);
    Step();
    ASSERT_TRUE(native->adsShown());
    const zelko::ads::AdsRect rect = Displayer()->adsData.rect;
    // Lengths go times 2 for the canvas and then over 0.5 for the render scale: 10 units become 40
    // device pixels, 300 become 1200 and 100 become 400.
    EXPECT_FLOAT_EQ(rect.x, 20 / 0.5f);
    EXPECT_FLOAT_EQ(rect.y, c.expectedY);
    EXPECT_FLOAT_EQ(rect.width, 300 * 2 / 0.5f);
    EXPECT_FLOAT_EQ(rect.height, 100 * 2 / 0.5f);
    const auto shown = platform::AdmobBridge::Native(0);
    EXPECT_TRUE(shown.showing);
    // The bridge holds whole pixels, and the top is rounded down to one.
    EXPECT_EQ(shown.top, static_cast<int>(std::floor(c.expectedY)));
    EXPECT_EQ(shown.left, 40);
    EXPECT_EQ(shown.width, 1200);
    EXPECT_EQ(shown.height, 400);
    // The frame has to be gone before the next case. While its small ad is on screen, another
    // request for that size starts no new show, so the next position would not be applied.
    platform::Destroy(native->gameObject());
    Step();
  }
}

TEST_F(NativeFrameTest, ASecondFrameOfASizeAlreadyShownStillShowsItsBackground) {
  Init(AdsSection({"ADMOB"}, {AdsFormat("NATIVE", {{"ADMOB", 1, "n"}})}));
  ASSERT_TRUE(AdvanceUntil([] { return Ads::IsNativeAdsReady(NativeAdsType::SMALL); }, 2));
  auto* canvas = MakeCanvas();
  auto* first = MakeFrame(canvas, 0, 200);
  auto* second = MakeFrame(canvas, 0, 400);
  auto* controller = Ads::GetAdsController(AdsType::NATIVE);
  // Counts shows at the controller, below the frames: two frames ask for the small size, but the
  // second finds it on screen already and causes no further show.
  int showsOfTheNetwork = 0;
  auto counted = controller->onAdsShow.Connect([&](zelko::ads::AdsDisplayer*) { ++showsOfTheNetwork; });
  first->gameObject()->SetActive(true);
  second->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(showsOfTheNetwork, 1);
  EXPECT_TRUE(first->background->activeSelf());
  EXPECT_TRUE(second->background->activeSelf());
}

// ---- banner strip ----

class BannerStripTest : public AdsWidgetsTest {
 protected:
  // Sets safeArea while the object is inactive and then activates it, so the strip comes back
  // already reacting to the banner. A null area means no inset is added.
  UIAdsBannerBackground* MakeStrip(platform::GameObject* parent, zelko::SafeArea* area = nullptr) {
    auto* object = platform::GameObject::Create("BannerStrip", parent);
    object->SetActive(false);
    auto* strip = object->AddComponent<UIAdsBannerBackground>();
    strip->safeArea = area;
    auto* rect = platform::RectTransform::Of(object);
    // Stretched along the bottom edge with both vertical anchors at 0, so sizeDelta().y is the
    // strip's height itself, which Height() depends on.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 0});
    rect->set_sizeDelta({0, 0});
    object->SetActive(true);
    return strip;
  }
  static float Height(const UIAdsBannerBackground* strip) {
    return platform::RectTransform::Of(strip->gameObject())->sizeDelta().y;
  }
};

TEST_F(BannerStripTest, TheStripFollowsTheBannerAtItsHeightInCanvasUnitsAFrameLater) {
  Sim("applovin", AdFormat::Banner).loadSeconds = 0.5;
  Sim("applovin", AdFormat::Banner).size = {320, 100};
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("BANNER", {{"APPLOVIN", 1, "b"}})}));
  auto* canvas = MakeCanvas(2);
  // The banner is asked for before the strip exists, so the strip has to read the current wish by
  // itself and cannot count on an event.
  Ads::ShowBanner();
  auto* strip = MakeStrip(canvas);
  Step();
  EXPECT_TRUE(strip->gameObject()->activeSelf()) << "the banner is wanted though none has loaded";
  Step();
  EXPECT_EQ(Height(strip), 0);
  ASSERT_TRUE(AdvanceUntil([] { return Ads::BannerSize() > 0; }, 2));
  // Two frames, because the strip takes over the new height a frame after the banner reports it; a
  // read after one frame could still see the old value.
  Step();
  Step();
  // BannerSize() is in pixels and the canvas has 2 of them to a unit, so a banner of 100 pixels
  // makes a strip of 50 units.
  EXPECT_FLOAT_EQ(Height(strip), Ads::BannerSize() / 2);
  Ads::HideBanner();
  Step();
  EXPECT_FALSE(strip->gameObject()->activeSelf());
  // The strip has deactivated itself by now and must still hear this, so its subscription has to
  // outlive being inactive, unlike that of the rewarded button.
  Ads::ShowBanner();
  ASSERT_TRUE(AdvanceUntil([&] { return strip->gameObject()->activeSelf(); }, 2));
}

TEST_F(BannerStripTest, ABottomSafeInsetAppliedByTheSafeAreaAddsToTheStrip) {
  platform::Screen::SetResolution(1080, 1920);
  // Leaves 60 pixels free at the bottom and 1920 - 60 - 1800 = 60 at the top; the strip adds 60
  // once, for the bottom.
  platform::Screen::SetSafeArea(platform::Rect(0, 60, 1080, 1800));
  Sim("applovin", AdFormat::Banner).loadSeconds = 0.1;
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("BANNER", {{"APPLOVIN", 1, "b"}})}));
  Ads::ShowBanner();
  ASSERT_TRUE(AdvanceUntil([] { return Ads::BannerSize() > 0; }, 2));
  auto* canvas = MakeCanvas(2);
  auto* panel = platform::GameObject::Create("SafePanel", canvas);
  platform::RectTransform::Of(panel);
  auto* area = panel->AddComponent<zelko::SafeArea>();
  Step();
  // The sum below holds for a SafeArea that is in fact applying the inset, so that is made sure of
  // first.
  ASSERT_TRUE(area->ApplyingSafeArea());
  auto* strip = MakeStrip(canvas, area);
  Step();
  Step();
  // Banner and inset are both pixels and are added before the change to canvas units: a banner of
  // 100 would give (100 + 60) / 2 = 80.
  EXPECT_FLOAT_EQ(Height(strip), (Ads::BannerSize() + 60) / 2);
}

TEST_F(BannerStripTest, AStripThatIsGoneNoLongerHearsTheBanner) {
  Init(AdsSection({"APPLOVIN"}, {AdsFormat("BANNER", {{"APPLOVIN", 1, "b"}})}));
  auto* canvas = MakeCanvas();
  auto* strip = MakeStrip(canvas);
  Step();
  platform::Destroy(strip->gameObject());
  // Gives the destruction a frame to finish before the event is raised.
  Step();
  Ads::onBannerVisibilityChanged.Invoke(true);  // a handler left behind would touch freed memory
  Ads::onBannerVisibilityChanged.Invoke(false);
}

}  // namespace
}  // namespace ads_test
