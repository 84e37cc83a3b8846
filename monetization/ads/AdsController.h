#pragma once
// The controller of one ad format. It holds the displayers of its format, one per network, in
// waterfall order (lowest order first): the first one with an ad ready is the one shown. It decides
// when to show, relays the displayers' events to the facade and to analytics, and is part of the
// facade's gate through Displayable.
#include <memory>
#include <string>
#include <vector>

#include "core/config/ads/AdsConfig.h"
#include "monetization/ads/AdsDisplayer.h"
#include "core/config/ads/AdsType.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace zelko::ads {

using AdsControllerEvent = platform::Event<AdsDisplayer*>;

class AdsController {
 public:
  explicit AdsController(AdsType type) : type_(type) {}
  virtual ~AdsController() = default;
  AdsController(const AdsController&) = delete;
  AdsController& operator=(const AdsController&) = delete;

  AdsControllerEvent onAdsShow;
  AdsControllerEvent onAdsHide;

  AdsType Type() const { return type_; }
  const std::vector<std::shared_ptr<AdsDisplayer>>& displayers() const { return displayers_; }
  // Banner: a banner is wanted on screen. Full-screen formats: an ad of the format is on screen.
  bool IsShowing() const { return isShowing_; }
  void set_IsShowing(bool value) { isShowing_ = value; }

  virtual platform::Vector2 DisplaySize() const { return {}; }
  virtual bool ShouldShowAds() const { return true; }
  virtual bool AdsAvailable() const;
  // This format may show now; part of the facade's gate.
  virtual bool Displayable() const { return displayable_; }
  virtual void set_Displayable(bool value) { displayable_ = value; }
  // Wires the displayer's events to this controller and keeps the list in waterfall order.
  virtual void AddDisplayer(std::shared_ptr<AdsDisplayer> displayer);
  virtual void OnAdsLoaded(AdsDisplayer* displayer);
  virtual void OnAdsShow(AdsDisplayer*) {}
  virtual void OnAdsShowFailed(AdsDisplayer*) {}
  virtual void OnAdsShowComplete(AdsDisplayer*) {}
  virtual void OnAdsClicked(AdsDisplayer*) {}
  virtual void OnAdsCancel(AdsDisplayer*) {}
  virtual void OnAdsLoadFailed(AdsDisplayer*, int32_t, const std::string&) {}
  virtual void Init() = 0;
  virtual void ShowAds() = 0;
  virtual void HideAds() = 0;

  // The waterfall: the first displayer whose ad is available, or none.
  AdsDisplayer* AvailableDisplayer() const;
  // The formats of the ThirdPartyConfig asset.
  AdsPlatformConfig AdsPlatform() const;

 protected:
  std::vector<std::shared_ptr<AdsDisplayer>> displayers_;

 private:
  AdsType type_;
  bool isShowing_ = false;
  bool displayable_ = true;
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
