#pragma once
// One ad unit of one format on one network: it loads, shows and hides ads and reports what happens
// through its events. The format controllers drive displayers through this interface only.
//
// What every displayer does: when an ad loads it sets IsAdReady (where it uses the flag) and raises
// onAdsLoaded; a failed load raises onAdsLoadFailed and tries again after Ads::ReloadInterval()
// (Ads::CallDelay). A full-screen ad on screen raises onAdsShow and calls Ads::PauseGame(); when it
// closes, the rewarded formats raise onAdsShowCompleted (reward earned) or onAdsCancel, then it raises
// onAdsHide, calls Ads::ResumeGame() and Ads::UpdateShowAdsComplete(Type(), result) and loads the next
// ad. A show that fails raises onAdsShowFailed and onAdsHide and reports false. The controllers leave
// their showing state on onAdsHide.
#include <memory>
#include <string>
#include <vector>

#include "core/config/ads/AdsConfig.h"
#include "core/config/ads/AdsType.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/ui/Color.h"

namespace zelko::ads {

class AdsNetwork;

using AdsDisplayerEvent = platform::Event<>;
using AdsDisplayerEventError = platform::Event<int32_t, std::string>;

class AdsDisplayer {
 public:
  AdsDisplayer(AdsType type, AdsNetwork* network, DisplayConfig config)
      : type_(type), network_(network), config_(std::move(config)) {}
  virtual ~AdsDisplayer() = default;
  AdsDisplayer(const AdsDisplayer&) = delete;
  AdsDisplayer& operator=(const AdsDisplayer&) = delete;

  bool IsAdReady = false;

  AdsType Type() const { return type_; }
  AdsNetwork* GetAdsNetwork() const { return network_; }
  const DisplayConfig& Config() const { return config_; }
  // The network's name as analytics reports it.
  std::string NetworkName() const;

  AdsDisplayerEvent onAdsClicked;
  AdsDisplayerEvent onAdsLoaded;
  AdsDisplayerEvent onAdsShow;
  AdsDisplayerEvent onAdsShowFailed;
  AdsDisplayerEvent onAdsShowCompleted;
  AdsDisplayerEvent onAdsCancel;
  AdsDisplayerEvent onAdsHide;
  AdsDisplayerEventError onAdsLoadFailed;

  // In screen pixels.
  virtual platform::Vector2 Size() const { return {}; }
  virtual bool Available() const { return IsAdReady; }
  virtual void Init() = 0;
  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;

  const std::string& Placement() const { return config_.placement; }
  const std::string& Placement2nd() const { return config_.placement2nd; }
  // The list when several units are used; otherwise the single unit, when there is one.
  std::vector<std::string> Placements() const;
  std::vector<std::string> Placement2nds() const;

 protected:
  // The end of a full-screen show that closed, in the contract's order: for the rewarded formats
  // onAdsShowCompleted when `earned`, else onAdsCancel; then onAdsHide, the game resumed and the
  // completion reported (true for an interstitial, `earned` for the rewarded formats).
  void ReportClosed(bool earned);

 private:
  AdsType type_;
  AdsNetwork* network_;
  DisplayConfig config_;
};

// The displayer of ads that leave the screen by themselves (full-screen ads).
class AutoHideDisplayer : public AdsDisplayer {
 public:
  using AdsDisplayer::AdsDisplayer;
  void Hide() override {}
};

// Where and how a native ad is drawn; copied on every hand-over.
struct NativeAdsData {
  NativeAdsType type = NativeAdsType::SMALL;
  AdsRect rect;  // device pixels, origin at the top left
  platform::Color textColor = platform::Color::white();
  platform::Color actionColor = platform::Color::white();

  NativeAdsData() = default;
  explicit NativeAdsData(NativeAdsType t) : type(t) {}
  NativeAdsData(NativeAdsType t, AdsRect r, platform::Color text, platform::Color action)
      : type(t), rect(r), textColor(text), actionColor(action) {}
};

class NativeAdsDisplayer : public AdsDisplayer {
 public:
  using AdsDisplayer::AdsDisplayer;

  // The latest show or hide request; the native controller writes it before Show or Hide.
  NativeAdsData adsData;

  virtual bool IsAdsReady(NativeAdsType type) const = 0;
  virtual void Load(NativeAdsType type) = 0;
  using AdsDisplayer::Load;
};

}  // namespace zelko::ads
