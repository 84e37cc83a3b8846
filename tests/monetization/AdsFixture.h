#pragma once
// The ads layer over the local ad network, stepped in virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/config/GlobalConfig.h"
#include "monetization/ads/Ads.h"
#include "platform/AdNetwork.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "support/AdsSetup.h"
#include "support/EngineFixture.h"
#include "support/TrackingProbe.h"
#include "tracking/TrackingManager.h"

namespace ads_test {

using platform::AdFormat;
using zelko::ads::Ads;
using zelko::ads::AdsType;

class AdsTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::Application::UseVirtualCalendar(platform::DateTime(2024, 6, 1, 12, 0, 0, platform::DateTimeKind::Utc));
    platform::Application::Step(1.0 / 60);
    test_support::TrackingProbe::Start();
  }

  void Init(const nlohmann::json& section) {
    test_support::UseAdsConfig(section);
    Ads::Init();
  }

  static platform::AdBehaviour& Sim(const std::string& network, AdFormat format) {
    return test_support::AdsBehaviour(network, format);
  }

  // Steps frames until the condition holds; false when `seconds` of virtual time passed first.
  static bool AdvanceUntil(const std::function<bool()>& condition, double seconds = 10, double dt = 1.0 / 60) {
    const int frames = static_cast<int>(seconds / dt) + 1;
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      platform::Application::Step(dt);
    }
    return condition();
  }
  static void Advance(double seconds) { platform::Application::Advance(seconds); }

  // Names of the analytics events raised since the mark.
  std::vector<std::string> TrackedSince(size_t mark) const {
    std::vector<std::string> names;
    const auto& events = test_support::TrackingProbe::Events();
    for (size_t i = mark; i < events.size(); ++i) names.push_back(events[i].name);
    return names;
  }
  static size_t Mark() { return test_support::TrackingProbe::Events().size(); }
  static int Count(const std::vector<std::string>& names, const std::string& name) {
    int n = 0;
    for (const auto& s : names) n += s == name ? 1 : 0;
    return n;
  }

  // The full-screen ad on screen closes as the player closes it, by its close button.
  static bool ClickClose() {
    auto* object = platform::GameObject::Find("SimulatedAd/Close");
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    return button && button->Click();
  }

  test_support::LogCapture log_;
};

}  // namespace ads_test
