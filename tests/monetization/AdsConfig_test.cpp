/*
 * Checks the ads configuration records on their own, with no ad network started: the values a
 * fresh record holds, the text forms of the small types, the reading of a JSON section and the
 * lookups that pick one entry when several match. The tests share no state. Duplicates are settled
 * differently by kind: the network and format lookups take the first match, while the map built
 * from a network's usages keeps the last.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/config/ads/AdsConfig.h"
#include "monetization/ads/AdsDisplayer.h"
#include "support/EngineFixture.h"

namespace {

using namespace zelko::ads;

TEST(AdsConfigTest, NewRecordsHoldTheirDefaults) {
  AdsConfig config;
  EXPECT_FLOAT_EQ(config.adsReloadInterval, 3);
  EXPECT_TRUE(config.skipAds);
  EXPECT_FLOAT_EQ(config.skipAdsDuration, 90);
  EXPECT_EQ(config.NativeAds().delayRefreshSeconds, 30);
  EXPECT_FALSE(config.NativeAds().delayRefresh);
  EXPECT_TRUE(config.networks.empty());
  for (const auto* platform : {&config.ios, &config.android, &config.web, &config.huawei})
    EXPECT_TRUE(platform->formats.empty() && platform->usages.empty());
  DisplayConfig display;
  EXPECT_EQ(display.order, 1);
  EXPECT_EQ(display.networkId, AdsNetworkID::APPLOVIN);
  EXPECT_EQ(display.ToString(), "APPLOVIN|1");
  display.networkId = AdsNetworkID::ADMOB;
  EXPECT_EQ(display.ToString(), "ADMOB|1");
  // Clone() of a default record gives null, so a caller has to test the result before using it.
  EXPECT_EQ(AdsFormatConfig().Clone(), nullptr);
}

TEST(AdsConfigTest, RectAndNativeData) {
  // One argument feeds both left and x, and another both top and y, so each pair agrees after
  // construction.
  const AdsRect rect(10, 20, 300, 250);
  EXPECT_FLOAT_EQ(rect.left, 10);
  EXPECT_FLOAT_EQ(rect.x, 10);
  EXPECT_FLOAT_EQ(rect.top, 20);
  EXPECT_FLOAT_EQ(rect.y, 20);
  EXPECT_EQ(rect.ToString(), "(x:10, y:20, width:300, height:250)");
  EXPECT_EQ(AdsRect(1.5f, 0, 320, 50).ToString(), "(x:1.5, y:0, width:320, height:50)");
  const NativeAdsData data(NativeAdsType::MEDIUM);
  EXPECT_EQ(data.type, NativeAdsType::MEDIUM);
  EXPECT_EQ(data.rect.ToString(), "(x:0, y:0, width:0, height:0)");
  EXPECT_EQ(data.textColor, platform::Color::white());
  EXPECT_EQ(data.actionColor, platform::Color::white());
}

TEST(AdsConfigTest, ReadsTheAuthoredSectionLeniently) {
  test_support::LogCapture log;
  // Enum fields may be written as names or as numbers: the format of type 1 is the one found as
  // INTERSTITIAL below.
  const auto json = nlohmann::json::parse(R"({
    "skipAdsDuration": 45, "skipAds": "yes", "nativeAds": null,
    "networks": [
      {"id": "IRONSRC", "enabled": false, "android": {"sdkKey": "first"}},
      {"id": 2, "enabled": true, "android": {"sdkKey": "second"}},
      {"id": 3, "enabled": true}
    ],
    "android": {"formats": [
      {"type": "REWARDED", "displays": [{"networkId": "ADMOB", "order": 2, "placement": "r"}]},
      {"type": 1, "displays": []},
      {"type": "REWARDED", "displays": []}
    ]}})");
  auto config = AdsConfig::FromJson(json, "ads");
  EXPECT_FLOAT_EQ(config->skipAdsDuration, 45);
  EXPECT_TRUE(config->skipAds) << "a bad value keeps its default";
  EXPECT_TRUE(log.Contains("skipAds"));
  EXPECT_EQ(config->NativeAds().delayRefreshSeconds, 30) << "no native record reads as the defaults";
  ASSERT_NE(config->FindAdsNetwork(AdsNetworkID::IRONSRC), nullptr);
  // GetPlatformConfig() and AdsPlatform() both resolve to the android blocks here, the ones the
  // section fills in.
  EXPECT_EQ(config->FindAdsNetwork(AdsNetworkID::IRONSRC)->GetPlatformConfig().sdkKey, "first")
      << "the first entry, enabled or not";
  EXPECT_EQ(config->FindAdsNetwork(AdsNetworkID::APPLOVIN), nullptr);
  const auto* rewarded = config->AdsPlatform().FindAdsFormat(AdsType::REWARDED);
  ASSERT_NE(rewarded, nullptr);
  ASSERT_EQ(rewarded->displays.size(), 1u) << "the first format of the type";
  EXPECT_EQ(rewarded->displays[0].ToString(), "ADMOB|2");
  EXPECT_NE(config->AdsPlatform().FindAdsFormat(AdsType::INTERSTITIAL), nullptr);
  EXPECT_EQ(config->AdsPlatform().FindAdsFormat(AdsType::BANNER), nullptr);
}

TEST(AdsConfigTest, NetworkUsageLaterEntryWins) {
  NetworkUsage usage;
  // Three entries give two keys, because BANNER occurs twice; its MAIN is overwritten by the
  // BACKUP that follows.
  usage.formats = {{AdsType::BANNER, ORDER::MAIN}, {AdsType::BANNER, ORDER::BACKUP}, {AdsType::NATIVE, ORDER::MAIN}};
  ASSERT_EQ(usage.Formats().size(), 2u);
  EXPECT_EQ(usage.Formats().at(AdsType::BANNER).order, ORDER::BACKUP);
}

}  // namespace
