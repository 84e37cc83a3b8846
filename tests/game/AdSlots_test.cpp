// The native ad slots of the game scene and the layout that keeps the main view above the banner.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "game/AdsManager.h"
#include "game/ModSizeScreenForAds.h"
#include "monetization/ads/Ads.h"
#include "platform/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace game_test {
namespace {

using Type = AdsManager::AdsType;

// The order matters twice: the first test pairs these entries by index with its list of names, and
// Active() joins names in this order.
constexpr std::array<Type, 7> kTypes = {Type::NATIVE_SMALL_POPUP,    Type::NATIVE_SMALL_INGAME,
                                        Type::NATIVE_SMALL_OPENCASE, Type::NATIVE_SMALL_CONGRATS,
                                        Type::NATIVE_SMALL_MONEYBAR, Type::NATIVE_SMALL_SETTING,
                                        Type::NATIVE_BIG};

// Each test starts with a manager whose seven slots exist but are all inactive. It asks for slots,
// moves time on with Advance and compares the string from Active(), where a single name proves
// both that the slot shows and that no other does.
class AdSlotsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* object = platform::GameObject::Create("AdsManager");
    manager = object->AddComponent<AdsManager>();
    // Slots are children of the manager's object, so they are active in the hierarchy only while
    // the manager is. Each is switched off at creation, and its name is what Active() reports.
    auto slot = [object](const char* name) {
      auto* view = platform::GameObject::Create(name, object);
      view->SetActive(false);
      return platform::Ref<platform::GameObject>(view);
    };
    manager->adsNativeSmallPopup = slot("Popup");
    manager->adsNativeSmallIngame = slot("Ingame");
    manager->adsNativeSmallOpenCase = slot("OpenCase");
    manager->adsNativeSmallCongrats = slot("Congrats");
    manager->adsNativeSmallMoneyBar = slot("MoneyBar");
    manager->adsNativeSmallSetting = slot("Setting");
    manager->adsNativeBig = slot("Big");
  }
  void TearDown() override {
    // The time scale is static, so the 0 set by the paused test must be put back before another
    // test runs.
    platform::Time::set_timeScale(1);
    EngineTest::TearDown();
  }
  // Names of the active slots.
  std::string Active() const {
    // This reads each slot's own flag, so a slot counts even under an inactive manager. Two active
    // slots would give "Popup,Ingame", which equals no single name.
    std::string names;
    for (Type type : kTypes)
      if (manager->Slot(type)->activeSelf()) names += (names.empty() ? "" : ",") + manager->Slot(type)->name();
    return names;
  }

  AdsManager* manager = nullptr;
};

TEST_F(AdSlotsTest, EachSlotShowsAloneAndHidingAllLeavesNone) {
  const std::array<const char*, 7> names = {"Popup", "Ingame", "OpenCase", "Congrats", "MoneyBar", "Setting", "Big"};
  // Big is switched on directly, not through ShowAd, so the first request has to hide a slot the
  // manager did not show itself.
  manager->Slot(Type::NATIVE_BIG)->SetActive(true);
  for (size_t i = 0; i < kTypes.size(); ++i) {
    manager->ShowAd(kTypes[i]);
    // The wait is longer than the half second of the settings slot, so one loop serves both
    // immediate and delayed slots.
    Advance(0.6);
    EXPECT_EQ(Active(), names[i]);
  }
  // Big is still active from the last round of the loop, so an unknown value must also hide the
  // current slot.
  manager->ShowAd(static_cast<Type>(42));
  EXPECT_EQ(Active(), "") << "a value outside the slots shows nothing";
  manager->ShowAd(Type::NATIVE_SMALL_INGAME);
  manager->HideAllAds();
  EXPECT_EQ(Active(), "");
}

TEST_F(AdSlotsTest, TheSettingsSlotComesHalfASecondLaterEvenWhileTheGameIsPaused) {
  manager->ShowAd(Type::NATIVE_SMALL_INGAME);
  // With the scale at 0 scaled time stands still, so the delay passes only if it is counted in
  // unscaled time.
  platform::Time::set_timeScale(0);
  manager->ShowAd(Type::NATIVE_SMALL_SETTING);
  EXPECT_EQ(Active(), "") << "the slot on screen goes at once";
  Advance(0.4);
  EXPECT_EQ(Active(), "");
  // The checks at 0.4 and 0.6 seconds bracket the half second with a tenth on either side.
  Advance(0.2);
  EXPECT_EQ(Active(), "Setting");
}

TEST_F(AdSlotsTest, AnotherSlotAskedBeforeTheSettingsSlotAppearsStaysAlone) {
  manager->ShowAd(Type::NATIVE_SMALL_SETTING);
  Advance(0.2);
  manager->ShowAd(Type::NATIVE_SMALL_MONEYBAR);
  // This reaches 0.7 seconds after the settings request, past the moment its slot was due, so a
  // pending show that was not dropped would change the result.
  Advance(0.5);
  EXPECT_EQ(Active(), "MoneyBar");
}

TEST_F(AdSlotsTest, ShowingASlotWakesAnInactiveManagerFirst) {
  manager->gameObject()->SetActive(false);
  manager->ShowAd(Type::NATIVE_BIG);
  EXPECT_TRUE(manager->gameObject()->activeSelf());
  EXPECT_TRUE(manager->Slot(Type::NATIVE_BIG)->activeInHierarchy());
  manager->gameObject()->SetActive(false);
  // The second half repeats the check with the delayed slot, whose wait has to run to its end
  // after the manager is woken.
  manager->ShowAd(Type::NATIVE_SMALL_SETTING);
  Advance(0.6);
  EXPECT_TRUE(manager->Slot(Type::NATIVE_SMALL_SETTING)->activeInHierarchy());
}

// The component is driven only through the static banner event, as in the game, and the tests read
// the result from the two rectangles that Make() wires to it.
class BannerLayoutTest : public test_support::EngineTest {
 protected:
  // A view stretched over a canvas and a banner strip pinned to its bottom.
  ModSizeScreenForAds* Make(bool hideAdsBegin, float height = 150) {
    auto* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    auto* view = platform::RectTransform::Of(platform::GameObject::Create("View", canvas));
    view->set_anchorMin({0, 0});
    view->set_anchorMax({1, 1});
    view->set_offsetMin({0, 0});
    view->set_offsetMax({0, 0});
    auto* strip = platform::RectTransform::Of(platform::GameObject::Create("Banner", canvas));
    strip->set_anchorMin({0, 0});
    strip->set_anchorMax({1, 0});
    // The anchors span the width but meet at the bottom edge, so x is relative, 20 narrower than
    // the canvas, while y is the height itself. The 40 differs from the banner's 150, so a test
    // can tell whether the strip was resized.
    strip->set_sizeDelta({-20, 40});
    auto* holder = platform::GameObject::Create("ModSize");
    // The holder stays inactive until the fields are filled, so code that runs on activation sees
    // the references and the flag.
    holder->SetActive(false);
    auto* mod = holder->AddComponent<ModSizeScreenForAds>();
    mod->isHideAdsBegin = hideAdsBegin;
    mod->viewRect = platform::Ref<platform::RectTransform>(view);
    mod->adsRect = platform::Ref<platform::RectTransform>(strip);
    mod->bannerHeight = height;
    holder->SetActive(true);
    return mod;
  }
  static void Banner(bool shown) { zelko::ads::Ads::onBannerVisibilityChanged.Invoke(shown); }
};

TEST_F(BannerLayoutTest, TheViewShrinksByTheBannerWhileItShowsAndFillsItsParentAfterTwoRounds) {
  auto* mod = Make(false);
  auto* view = mod->viewRect.get();
  auto* strip = mod->adsRect.get();
  // A left inset of 12 shows that the banner changes only the bottom offset. Hiding the banner
  // later sets it to 0: the view is made to fill its parent, not returned to its earlier offsets.
  view->set_offsetMin({12, 0});
  Banner(true);
  EXPECT_EQ(view->offsetMin().x, 12) << "the left edge stays";
  EXPECT_EQ(view->offsetMin().y, 150);
  EXPECT_EQ(strip->sizeDelta().x, -20) << "the strip keeps its width";
  EXPECT_EQ(strip->sizeDelta().y, 150);
  EXPECT_TRUE(strip->gameObject()->activeSelf());
  Banner(false);
  Banner(true);
  Banner(false);
  EXPECT_EQ(view->offsetMin().x, 0);
  EXPECT_EQ(view->offsetMin().y, 0);
  EXPECT_EQ(view->offsetMax().x, 0);
  EXPECT_EQ(view->offsetMax().y, 0);
  EXPECT_FALSE(strip->gameObject()->activeSelf());
}

TEST_F(BannerLayoutTest, ItStartsWithoutTheBannerWhenAskedAndOtherwiseLeavesTheSceneAsAuthored) {
  auto* hidden = Make(true);
  // No banner event and no step come before this check, so activating the holder is enough to hide
  // the strip.
  EXPECT_FALSE(hidden->adsRect->gameObject()->activeSelf());
  platform::Destroy(hidden->gameObject());
  // Destruction takes effect during the step, so the first component is gone before the second is
  // made. Its canvas stays, but the second Make() builds its own.
  Step();
  auto* shown = Make(false);
  EXPECT_TRUE(shown->adsRect->gameObject()->activeSelf());
  EXPECT_EQ(shown->adsRect->sizeDelta().y, 40);
}

TEST_F(BannerLayoutTest, OnceDestroyedItNoLongerHearsTheBanner) {
  auto* mod = Make(false);
  // The reference is copied first because mod must not be used after the destroy. The strip
  // belongs to the canvas, not the holder, so it survives to be checked.
  auto strip = mod->adsRect;
  platform::Destroy(mod->gameObject());
  Step();
  Banner(true);  // would run a handler of a destroyed object (ASan) if it were still subscribed
  // A handler that still ran would have set the height to 150.
  EXPECT_EQ(strip->sizeDelta().y, 40);
  EXPECT_TRUE(strip->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game_test
