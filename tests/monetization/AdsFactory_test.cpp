/*
 * Checks how networks, controllers and displayers are made and joined, below the Ads facade. The
 * factory turns a config entry into a network and a type into a controller; the network then hands
 * out displayers and keeps one per format. The later tests build displayers directly on a
 * SimulatedAds network, to see which placement ids a slot yields and what the native controller
 * takes in.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "monetization/ads/AdsFactory.h"
#include "monetization/ads/NativeAdsController.h"
#include "monetization/ads/SimulatedAds.h"
#include "support/EngineFixture.h"

namespace {

using namespace zelko::ads;

class AdsFactoryTest : public test_support::EngineTest {};

TEST_F(AdsFactoryTest, AmazonHasNoCreator) {
  AdsNetworkConfig amazon;
  amazon.id = AdsNetworkID::AMAZON;
  // The message is checked along with the exception type, which EXPECT_THROW alone would not do.
  try {
    AdsFactory::CreateAdsNetwork(amazon);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Can not find creator of AMAZON");
  }
  for (AdsType type : {AdsType::BANNER, AdsType::INTERSTITIAL, AdsType::REWARDED, AdsType::NATIVE, AdsType::RWD_INTER,
                       AdsType::APP_OPEN}) {
    auto controller = AdsFactory::CreateAdsController(type);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Type(), type);
  }
}

TEST_F(AdsFactoryTest, OneDisplayerPerFormatWhicheverSlotAsks) {
  AdsNetworkConfig entry;
  entry.id = AdsNetworkID::APPLOVIN;
  auto network = AdsFactory::CreateAdsNetwork(entry);
  EXPECT_EQ(network->ToString(), "applovin");
  DisplayConfig first, second;
  first.placement = "first";
  second.placement = "second";
  second.order = 5;
  auto a = network->RegisterDisplayer(AdsType::INTERSTITIAL, first);
  // The format is already registered, so this returns the first displayer and the second slot's
  // placement is not taken over.
  auto b = network->RegisterDisplayer(AdsType::INTERSTITIAL, second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Placement(), "first");
  EXPECT_NE(network->RegisterDisplayer(AdsType::REWARDED, second), a);
  EXPECT_THROW(network->RegisterDisplayer(AdsType::APP_OPEN, first), std::exception);
  // The refused APP_OPEN registration leaves nothing behind; the interstitial and the rewarded
  // displayer make 2.
  EXPECT_EQ(network->displayers().size(), 2u);
}

TEST_F(AdsFactoryTest, PlacementsFollowTheMultiPlacementSwitch) {
  SimulatedAds network(AdsNetworkConfig{});
  struct Case {
    bool multi;
    std::string single;
    std::vector<std::string> list;
    std::vector<std::string> expected;
  };
  // The switch picks one source and ignores the other. An empty single placement gives an empty
  // list, not a list holding one empty id.
  const std::vector<Case> cases{
      {false, "", {"x"}, {}},
      {false, "unit", {"x", "y"}, {"unit"}},
      {true, "unit", {}, {}},
      {true, "unit", {"x", "y"}, {"x", "y"}},
  };
  for (const auto& c : cases) {
    DisplayConfig display;
    display.useMultiPlacements = c.multi;
    // Both placement sets get the same input, so one expected list serves for both.
    display.placement = display.placement2nd = c.single;
    display.placements = display.placement2nds = c.list;
    SimulatedFullScreenAd displayer(AdsType::INTERSTITIAL, &network, display);
    EXPECT_EQ(displayer.Placements(), c.expected) << c.multi << " " << c.single;
    EXPECT_EQ(displayer.Placement2nds(), c.expected);
  }
}

TEST_F(AdsFactoryTest, NativeControllerTakesOnlyNativeDisplayers) {
  test_support::LogCapture log;
  SimulatedAds network(AdsNetworkConfig{});
  NativeAdsController controller;
  controller.AddDisplayer(std::make_shared<SimulatedBanner>(&network, DisplayConfig{}));
  controller.AddDisplayer(nullptr);
  EXPECT_TRUE(log.Contains("NativeAdsController only accept NativeAdsDisplayer"));
  EXPECT_TRUE(controller.displayers().empty());
  EXPECT_FALSE(controller.IsAdReady(NativeAdsType::SMALL));
  EXPECT_EQ(controller.Displayer(), nullptr);
}

}  // namespace
