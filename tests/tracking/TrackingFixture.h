#pragma once
// Tracking started from given settings, the way the boot starts it, on a fresh engine.
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/ThirdPartyConfig.h"
#include "support/EngineFixture.h"
#include "tracking/TrackingManager.h"

namespace tracking_test {

class TrackingTest : public test_support::EngineTest {
 protected:
  // One vendor entry of the settings.
  static nlohmann::json Vendor(int id, const std::string& className, bool asDefault = true, bool enabled = true) {
    return {{"id", id}, {"name", className}, {"className", className}, {"enabled", enabled}, {"asDefault", asDefault}};
  }
  static void Configure(nlohmann::json trackingConfig) {
    zelko::ThirdPartyConfig::Ins()->trackingConfig = std::move(trackingConfig);
  }
  static zelko::tracking::TrackingManager& Start(nlohmann::json trackingConfig) {
    Configure(std::move(trackingConfig));
    zelko::tracking::TrackingManager::Init();
    return *zelko::tracking::TrackingManager::Ins();
  }
};

}  // namespace tracking_test
