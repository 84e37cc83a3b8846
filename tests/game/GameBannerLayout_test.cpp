// The game scene's banner area: hidden with the view over the whole screen until a banner shows, then
// the view's bottom edge sits on the area's top and the strip under the banner is as tall as the banner.
#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/ModSizeScreenForAds.h"
#include "monetization/ads/UIAdsBannerBackground.h"
#include "platform/ui/RectTransform.h"

namespace game_test {
namespace {

using zelko::ads::Ads;
using zelko::ads::AdsType;

class GameBannerLayoutTest : public GameTest {
 protected:
  static platform::RectTransform* RectAt(const std::string& path) {
    auto* object = platform::GameObject::Find(path);
    return object ? platform::RectTransform::Of(object) : nullptr;
  }
  // A banner of AppLovin MAX, 50 pixels high on this screen, ready to show.
  void UseBanner() {
    platform::Screen::SetDpi(160);
    auto& banner = test_support::AdsBehaviour("applovin", platform::AdFormat::Banner);
    banner.loadSeconds = 0.05;
    banner.size = {320, 50};
    test_support::UseAdsConfig(
        test_support::AdsSection({"APPLOVIN"}, {test_support::AdsFormat("BANNER", {{"APPLOVIN", 1, "game-banner"}})}));
    Ads::Init();
    ASSERT_TRUE(AdvanceUntil([] { return Ads::IsAvailable(AdsType::BANNER); }, 5));
  }
};

TEST_F(GameBannerLayoutTest, TheViewMakesRoomForTheBannerWhileItShowsAndFillsTheScreenOnceItHides) {
  auto* view = RectAt("GameCanvas/View");
  ASSERT_NE(view, nullptr);
  auto* layout = platform::GameObject::Find("GameCanvas/View/ModSizeScreenForAds");
  ASSERT_NE(layout, nullptr);
  auto* mod = layout->GetComponent<ModSizeScreenForAds>();
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->viewRect.get(), view);
  EXPECT_FALSE(Active("GameCanvas/AdsBanner")) << "no banner yet: no area";
  const platform::Rect full = view->worldRect();
  EXPECT_FLOAT_EQ(full.height, 1280);

  UseBanner();
  Ads::ShowBanner();
  ASSERT_TRUE(AdvanceUntil([] { return Active("GameCanvas/AdsBanner/BannerBackground"); }, 5));
  Step();
  Step();
  auto* area = RectAt("GameCanvas/AdsBanner");
  auto* strip = RectAt("GameCanvas/AdsBanner/BannerBackground");
  ASSERT_NE(strip->GetComponent<zelko::ads::UIAdsBannerBackground>(), nullptr);
  const platform::Rect shrunk = view->worldRect();
  EXPECT_FLOAT_EQ(shrunk.height, full.height - mod->bannerHeight);
  EXPECT_FLOAT_EQ(shrunk.y, full.y + mod->bannerHeight) << "the bottom edge rose, the top stayed";
  EXPECT_FLOAT_EQ(area->worldRect().y, full.y);
  EXPECT_FLOAT_EQ(area->worldRect().height, mod->bannerHeight);
  EXPECT_FLOAT_EQ(strip->worldRect().height, 50) << "the strip is the banner's height (scale 1 on this screen)";
  EXPECT_FLOAT_EQ(strip->worldRect().width, full.width);
  // The menu's buttons stay above the banner.
  auto* quit = RectAt("GameCanvas/View/MainMenu/QuitButton");
  EXPECT_GE(quit->worldRect().y, shrunk.y);

  Ads::HideBanner();
  Step();
  Step();
  EXPECT_FALSE(Active("GameCanvas/AdsBanner"));
  EXPECT_FLOAT_EQ(view->worldRect().height, full.height);
  EXPECT_FLOAT_EQ(view->worldRect().y, full.y);
}

}  // namespace
}  // namespace game_test
