#pragma once
// One ad network: it starts its SDK and makes one displayer per format.
#include <map>
#include <memory>
#include <string>

#include "core/config/ads/AdsConfig.h"
#include "monetization/ads/AdsDisplayer.h"

namespace zelko::ads {

class AdsNetwork {
 public:
  explicit AdsNetwork(AdsNetworkConfig config) : config_(std::move(config)) {}
  virtual ~AdsNetwork() = default;
  AdsNetwork(const AdsNetwork&) = delete;
  AdsNetwork& operator=(const AdsNetwork&) = delete;

  AdsNetworkID Id() const { return config_.id; }
  const AdsNetworkConfig& Config() const { return config_; }
  const PlatformConfig& GetPlatformConfig() const { return config_.GetPlatformConfig(); }

  // Starts the SDK with its key, Ads::GDPRConsent and Ads::DebugMode; called once, before any displayer.
  virtual void Init() = 0;
  // The network's displayer of that format, whose Init runs once the SDK is ready. Throws for a format
  // the network does not serve.
  virtual std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) = 0;
  // The network's name as analytics and the facade's events report it.
  virtual std::string ToString() const = 0;

  // One displayer per format: the first slot that names this network makes it, later ones get it too.
  std::shared_ptr<AdsDisplayer> RegisterDisplayer(AdsType type, const DisplayConfig& display);
  const std::map<AdsType, std::shared_ptr<AdsDisplayer>>& displayers() const { return displayers_; }

 private:
  AdsNetworkConfig config_;
  std::map<AdsType, std::shared_ptr<AdsDisplayer>> displayers_;
};

// Runs a displayer's Init; one that fails is logged, and the caller goes on with the others.
void InitDisplayer(AdsDisplayer& displayer);

}  // namespace zelko::ads
