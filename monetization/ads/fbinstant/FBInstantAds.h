#pragma once
// Ads of a game running inside Instant Games: every load and show goes to the page bridge
// (FBInstantPlugin), and every result comes back as one of the bridge's ad events. Outside a web build
// the page never answers, so the full-screen displayers never become ready; the banner reports itself
// available and shows nothing.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "monetization/ads/AdsNetwork.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"

namespace zelko::ads {

class FBInstantAds : public AdsNetwork {
 public:
  using DisplayerCreator = std::function<std::shared_ptr<AdsDisplayer>(FBInstantAds*, const DisplayConfig&)>;
  using AdsNetwork::AdsNetwork;

  static const std::map<AdsType, DisplayerCreator>& adsDisplayerCreators();

  // The ads are reported under the engine vendor's network, as the page serves them.
  std::string ToString() const override { return "engine"; }
  void Init() override {}
  // Made and initialised at once; throws for NATIVE and APP_OPEN.
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;
};

class FBInstantBanner : public AutoHideDisplayer {
 public:
  FBInstantBanner(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::BANNER, network, std::move(config)) {}
  bool Available() const override { return true; }
  void Init() override {}
  void Load() override {}
  void Show() override;
  void Hide() override;
};

// The page's full-screen ads: ready when the page reports a load, shown with the game paused, and
// loaded again after every show. A load that fails is tried again after the reload interval.
class FBInstantFullScreenAds : public AutoHideDisplayer {
 public:
  struct Bridge {
    void (*load)(const std::string& placement);
    void (*show)();
    platform::Event<>& (*ready)();
    platform::Event<>& (*loadFailed)();
    platform::Event<>& (*showSucceeded)();
    platform::Event<>& (*showFailed)();
  };
  FBInstantFullScreenAds(AdsType type, AdsNetwork* network, DisplayConfig config, Bridge bridge)
      : AutoHideDisplayer(type, network, std::move(config)), bridge_(bridge) {}
  ~FBInstantFullScreenAds() override;

  void Init() override;
  void Load() override;
  void Show() override;

 private:
  void OnReady();
  void OnLoadFailed();
  void OnShowEnded(bool succeeded);

  Bridge bridge_;
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class FBInstantInterstitial : public FBInstantFullScreenAds {
 public:
  FBInstantInterstitial(AdsNetwork* network, DisplayConfig config);
};

class FBInstantRewardAds : public FBInstantFullScreenAds {
 public:
  FBInstantRewardAds(AdsNetwork* network, DisplayConfig config);
};

class FBInstantRewardInterAds : public FBInstantFullScreenAds {
 public:
  FBInstantRewardInterAds(AdsNetwork* network, DisplayConfig config);
};

// The engine vendor's own ad network, not part of this build: it serves no format.
class EngineAds : public AdsNetwork {
 public:
  using AdsNetwork::AdsNetwork;
  static const std::map<AdsType, FBInstantAds::DisplayerCreator>& adsDisplayerCreators();
  std::string ToString() const override { return "engine"; }
  void Init() override {}
  // Always throws.
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;
};

}  // namespace zelko::ads
