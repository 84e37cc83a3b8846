#pragma once
// A network served directly by the local ad network of the platform (platform/AdNetwork.h), under the
// name of the network it stands for: the engine vendor's network and Facebook Instant Games ads ("engine"),
// which have no adapter of their own yet. It serves banners, interstitials, rewarded ads, rewarded
// interstitials and native ads; app-open ads are the AdMob bridge's own.
#include <functional>
#include <memory>
#include <vector>

#include "monetization/ads/AdsNetwork.h"
#include "platform/AdNetwork.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"

namespace zelko::ads {

class SimulatedAds : public AdsNetwork {
 public:
  explicit SimulatedAds(AdsNetworkConfig config);
  ~SimulatedAds() override;

  // The name analytics reports for a network id.
  static std::string NetworkName(AdsNetworkID id);

  void Init() override;
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;
  std::string ToString() const override { return NetworkName(Id()); }

  platform::SimulatedAdNetwork& network() const { return *network_; }
  bool ready() const { return ready_; }

 private:
  // Runs at once when the network has started, otherwise once it has.
  void WhenReady(std::function<void()> work);

  std::shared_ptr<platform::SimulatedAdNetwork> network_;
  bool ready_ = false;
  std::vector<std::function<void()>> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Full-screen formats: interstitial, rewarded, rewarded interstitial.
class SimulatedFullScreenAd : public AutoHideDisplayer {
 public:
  SimulatedFullScreenAd(AdsType type, SimulatedAds* network, DisplayConfig config);
  ~SimulatedFullScreenAd() override;

  bool Available() const override;
  void Init() override;
  void Load() override;
  void Show() override;
  platform::SimulatedAd& unit() const { return *unit_; }

 private:
  void OnClosed(bool earned);
  void OnShowFailed();
  std::shared_ptr<platform::SimulatedAd> unit_;
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class SimulatedBanner : public AdsDisplayer {
 public:
  SimulatedBanner(SimulatedAds* network, DisplayConfig config);
  ~SimulatedBanner() override;

  platform::Vector2 Size() const override;
  void Init() override;
  void Load() override;
  void Show() override;
  void Hide() override;
  platform::SimulatedAd& unit() const { return *unit_; }

 private:
  std::shared_ptr<platform::SimulatedAd> unit_;
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

// One unit per native size.
class SimulatedNativeAd : public NativeAdsDisplayer {
 public:
  SimulatedNativeAd(SimulatedAds* network, DisplayConfig config);
  ~SimulatedNativeAd() override;

  bool Available() const override;
  platform::Vector2 Size() const override;
  void Init() override;
  void Load() override;
  void Show() override;
  void Hide() override;
  bool IsAdsReady(NativeAdsType type) const override;
  void Load(NativeAdsType type) override;
  platform::SimulatedAd& unit(NativeAdsType type) const { return *units_[static_cast<size_t>(type)]; }

 private:
  std::shared_ptr<platform::SimulatedAd> units_[2];
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_[2];
};

}  // namespace zelko::ads
