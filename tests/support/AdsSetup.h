#pragma once
// Ads configured in memory for a test, served by the local ad network.
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/ThirdPartyConfig.h"
#include "platform/AdNetwork.h"

namespace test_support {

// One slot of a format's waterfall: network id, order, placement.
using AdsSlot = std::tuple<std::string, int, std::string>;

inline nlohmann::json AdsFormat(const std::string& type, const std::vector<AdsSlot>& slots) {
  nlohmann::json displays = nlohmann::json::array();
  for (const auto& [network, order, placement] : slots)
    displays.push_back({{"networkId", network}, {"order", order}, {"placement", placement}});
  return {{"type", type}, {"displays", displays}};
}

// An ads section with these networks enabled and these formats for the android build.
inline nlohmann::json AdsSection(const std::vector<std::string>& networks, const std::vector<nlohmann::json>& formats,
                                 nlohmann::json settings = nlohmann::json::object()) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& id : networks) entries.push_back({{"id", id}, {"enabled", true}, {"android", {{"sdkKey", id + "-key"}}}});
  settings["networks"] = entries;
  settings["android"] = {{"formats", formats}};
  return settings;
}

inline void UseAdsConfig(const nlohmann::json& section) { zelko::ThirdPartyConfig::Ins()->adsConfig = section; }

// What one format of a network does (the network's name: "admob", "applovin", "ironsrc", "engine").
inline platform::AdBehaviour& AdsBehaviour(const std::string& network, platform::AdFormat format) {
  return platform::SimulatedAdNetwork::Get(network)->Behaviour(format);
}

}  // namespace test_support
