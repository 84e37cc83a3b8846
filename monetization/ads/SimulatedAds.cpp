/*
 * Serves the ad formats, except app-open, from a simulated ad network in place of a real SDK. The
 * network queues each displayer's Init until its own initialization has called back. A displayer
 * then connects to its ad units, loads them, and turns their events into the displayer events that
 * the controllers listen to. Failed loads are retried through Ads::CallDelay.
 */
#include "monetization/ads/SimulatedAds.h"

#include <stdexcept>

#include "monetization/ads/Ads.h"

namespace zelko::ads {
namespace {

platform::AdFormat FormatOf(AdsType type) {
  switch (type) {
    case AdsType::BANNER: return platform::AdFormat::Banner;
    case AdsType::INTERSTITIAL: return platform::AdFormat::Interstitial;
    case AdsType::REWARDED: return platform::AdFormat::Rewarded;
    case AdsType::RWD_INTER: return platform::AdFormat::RewardedInterstitial;
    case AdsType::NATIVE: return platform::AdFormat::Native;
    case AdsType::APP_OPEN: return platform::AdFormat::AppOpen;
  }
  return platform::AdFormat::Banner;
}

// The cast is unchecked; it holds because the banner's constructor accepts only a SimulatedAds as
// its network.
SimulatedAds& Owner(AdsNetwork* network) { return *static_cast<SimulatedAds*>(network); }

}  // namespace

// ---- network ----

std::string SimulatedAds::NetworkName(AdsNetworkID id) {
  switch (id) {
    case AdsNetworkID::APPLOVIN: return "applovin";
    case AdsNetworkID::IRONSRC: return "ironsrc";
    case AdsNetworkID::ADMOB: return "admob";
    case AdsNetworkID::AMAZON: return "amazon";
    // Both ids ask for the network named "engine".
    case AdsNetworkID::ENGINE:
    case AdsNetworkID::FB_INSTANT: return "engine";
  }
  return "unknown";
}

SimulatedAds::SimulatedAds(AdsNetworkConfig config)
    : AdsNetwork(std::move(config)), network_(platform::SimulatedAdNetwork::Get(NetworkName(Id()))) {}

// Tells an initialization callback still under way that this object is gone.
SimulatedAds::~SimulatedAds() { *alive_ = false; }

void SimulatedAds::Init() {
  std::weak_ptr<bool> alive = alive_;
  network_->Initialize(GetPlatformConfig().sdkKey, Ads::GDPRConsent, [this, alive] {
    auto token = alive.lock();
    // Checked before any member is touched: the callback may come after the destructor, when the
    // token has expired or reads false.
    if (!token || !*token) return;
    // Set before the queue runs, so work that calls WhenReady again runs at once instead of
    // landing in a queue that nobody will empty.
    ready_ = true;
    // Moved to a local list because queued work may call back into this object, and changing
    // pending_ during the loop would invalidate its iterators.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& work : pending) work();
  });
}

void SimulatedAds::WhenReady(std::function<void()> work) {
  if (ready_)
    work();
  else
    pending_.push_back(std::move(work));
}

std::shared_ptr<AdsDisplayer> SimulatedAds::CreateAdsDisplayer(AdsType type, const DisplayConfig& display) {
  std::shared_ptr<AdsDisplayer> displayer;
  switch (type) {
    case AdsType::BANNER: displayer = std::make_shared<SimulatedBanner>(this, display); break;
    case AdsType::INTERSTITIAL:
    case AdsType::REWARDED:
    case AdsType::RWD_INTER: displayer = std::make_shared<SimulatedFullScreenAd>(type, this, display); break;
    case AdsType::NATIVE: displayer = std::make_shared<SimulatedNativeAd>(this, display); break;
    // Thrown before anything is queued, so a refused format leaves no pending work behind.
    case AdsType::APP_OPEN:
      throw std::invalid_argument(ToString() + " serves no " + ads::ToString(type) +
                                  " ads: app-open ads need the AdMob bridge");
  }
  // The queue holds only a weak pointer: it does not keep a displayer alive, and one destroyed
  // before the network is ready is skipped. If the network is ready already, Init runs before this
  // method returns.
  std::weak_ptr<AdsDisplayer> weak = displayer;
  WhenReady([weak] {
    if (auto d = weak.lock()) d->Init();
  });
  return displayer;
}

// ---- full-screen ads ----

SimulatedFullScreenAd::SimulatedFullScreenAd(AdsType type, SimulatedAds* network, DisplayConfig config)
    : AutoHideDisplayer(type, network, std::move(config)),
      unit_(network->network().CreateAd(FormatOf(type), Placement())) {}

// The pending retry captures this, so it has to be cancelled with the object.
SimulatedFullScreenAd::~SimulatedFullScreenAd() { reload_.Cancel(); }

// Needs both: the flag follows the events seen here and drops when the ad opens, while the unit
// knows whether it still holds an ad.
bool SimulatedFullScreenAd::Available() const { return IsAdReady && unit_->IsReady(); }

// The handlers are connected before the first Load, so even a result delivered from inside Load is
// seen.
void SimulatedFullScreenAd::Init() {
  connections_.push_back(unit_->onLoaded.Connect([this] {
    IsAdReady = true;
    onAdsLoaded();
  }));
  connections_.push_back(unit_->onLoadFailed.Connect([this](int code, const std::string& message) {
    IsAdReady = false;
    onAdsLoadFailed(code, message);
    // Replaces a retry that is still waiting, so at most one is pending for this ad.
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(unit_->onOpened.Connect([this] {
    // The loaded ad is used up once it opens; the next onLoaded sets the flag again.
    IsAdReady = false;
    onAdsShow();
    Ads::PauseGame();
  }));
  connections_.push_back(unit_->onClicked.Connect([this] { onAdsClicked(); }));
  connections_.push_back(unit_->onClosed.Connect([this](bool earned) { OnClosed(earned); }));
  connections_.push_back(unit_->onShowFailed.Connect([this](int, const std::string&) { OnShowFailed(); }));
  Load();
}

void SimulatedFullScreenAd::Load() { unit_->Load(); }

void SimulatedFullScreenAd::Show() { unit_->Show(); }

void SimulatedFullScreenAd::OnClosed(bool earned) {
  // The result is reported before the next ad is requested, so a load event cannot overtake the
  // end of this show.
  ReportClosed(earned);
  Load();
}

void SimulatedFullScreenAd::OnShowFailed() {
  onAdsShowFailed();
  // Ends the show for FullScreenController, which listens to this event; without it the format
  // would stay blocked until the timeout. The request then completes with false.
  onAdsHide();
  Ads::UpdateShowAdsComplete(Type(), false);
  // A unit that still holds its ad after the failed show keeps it; only an empty one loads again.
  if (!unit_->IsReady()) Load();
}

// ---- banners ----

SimulatedBanner::SimulatedBanner(SimulatedAds* network, DisplayConfig config)
    : AdsDisplayer(AdsType::BANNER, network, std::move(config)),
      unit_(network->network().CreateAd(platform::AdFormat::Banner, Placement())) {}

SimulatedBanner::~SimulatedBanner() { reload_.Cancel(); }

platform::Vector2 SimulatedBanner::Size() const {
  // A banner off screen takes no space, so its size is zero until the unit is showing.
  return unit_->IsShowing() ? Owner(GetAdsNetwork()).network().Behaviour(platform::AdFormat::Banner).size
                            : platform::Vector2{};
}

void SimulatedBanner::Init() {
  connections_.push_back(unit_->onLoaded.Connect([this] {
    IsAdReady = true;
    onAdsLoaded();
  }));
  connections_.push_back(unit_->onLoadFailed.Connect([this](int code, const std::string& message) {
    // Unlike the full-screen ads, a failed load leaves IsAdReady alone, so a banner that loaded
    // earlier keeps its flag.
    onAdsLoadFailed(code, message);
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(unit_->onClicked.Connect([this] { onAdsClicked(); }));
  Load();
}

void SimulatedBanner::Load() { unit_->Load(); }
void SimulatedBanner::Show() { unit_->Show(); }
void SimulatedBanner::Hide() { unit_->Hide(); }

// ---- native ads ----

SimulatedNativeAd::SimulatedNativeAd(SimulatedAds* network, DisplayConfig config)
    : NativeAdsDisplayer(AdsType::NATIVE, network, std::move(config)) {
  const auto placements = Placements();
  for (size_t i = 0; i < 2; ++i) {
    // The index is capped at the last placement: with "a" and "b" the units get one each, with "a"
    // alone both use "a". The empty case is handled first because size() - 1 would wrap around at
    // zero.
    const std::string unit = placements.empty() ? std::string() : placements[std::min(i, placements.size() - 1)];
    units_[i] = network->network().CreateAd(platform::AdFormat::Native, unit);
  }
}

SimulatedNativeAd::~SimulatedNativeAd() {
  for (auto& reload : reload_) reload.Cancel();
}

// True when either size has an ad; whether a given size can show is answered by IsAdsReady(type).
bool SimulatedNativeAd::Available() const { return units_[0]->IsReady() || units_[1]->IsReady(); }

platform::Vector2 SimulatedNativeAd::Size() const { return {adsData.rect.width, adsData.rect.height}; }

void SimulatedNativeAd::Init() {
  for (size_t i = 0; i < 2; ++i) {
    // The enum value doubles as the index into units_ and reload_, so the two sizes must keep the
    // values 0 and 1.
    const auto size = static_cast<NativeAdsType>(i);
    auto& unit = *units_[i];
    connections_.push_back(unit.onLoaded.Connect([this] {
      IsAdReady = true;
      onAdsLoaded();
    }));
    // The index and size are captured by value, since the loop variables are gone when the event
    // comes. Each size has its own timer, so a failure of one does not cancel the other's retry.
    connections_.push_back(unit.onLoadFailed.Connect([this, i, size](int code, const std::string& message) {
      onAdsLoadFailed(code, message);
      reload_[i].Cancel();
      reload_[i] = Ads::CallDelay(Ads::ReloadInterval(), [this, size] { Load(size); });
    }));
    connections_.push_back(unit.onClicked.Connect([this] { onAdsClicked(); }));
  }
  Load();
}

void SimulatedNativeAd::Load() {
  Load(NativeAdsType::SMALL);
  Load(NativeAdsType::MEDIUM);
}

void SimulatedNativeAd::Load(NativeAdsType type) { units_[static_cast<size_t>(type)]->Load(); }

bool SimulatedNativeAd::IsAdsReady(NativeAdsType type) const { return units_[static_cast<size_t>(type)]->IsReady(); }

// Takes the unit from adsData.type, so the caller must set adsData first, as NativeAdsController
// does.
void SimulatedNativeAd::Show() { units_[static_cast<size_t>(adsData.type)]->Show(); }

// Hides only the size named in adsData; an ad of the other size stays as it is.
void SimulatedNativeAd::Hide() { units_[static_cast<size_t>(adsData.type)]->Hide(); }

}  // namespace zelko::ads
