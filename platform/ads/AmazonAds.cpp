/*
 * Turns bid requests into answers from the local ad network. LoadAd logs a request, holds it in a
 * process-wide state and either refuses it through a delayed call or loads a simulated ad; both
 * ways end in Answer, which lets go of the request and raises one event. A won bid can then be
 * packed as JSON for a mediation network. Settings, log and bid counter share that state and
 * return to defaults on an application reset.
 */
#include "platform/ads/AmazonAds.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/Application.h"

namespace platform {
namespace {

struct State {
  AmazonAds::Settings settings;
  std::vector<AmazonAds::Sent> requests;
  // Requests under way are kept here, so that one dropped by its sender still answers.
  std::set<std::shared_ptr<ApsAdRequest>> pending;
  // Counts won bids only, so ids run "aps-bid-1", "aps-bid-2" without gaps for failures, and start
  // over after a reset.
  uint64_t bids = 0;
};

State& S() {
  static auto* state = [] {
    auto* s = new State();
    // The state is overwritten in place and never freed, so the pointer held by the hook stays
    // valid.
    Application::AddResetHook([s] { *s = State{}; });
    return s;
  }();
  return *state;
}

// The format is the outer key, since that is how the mediation side finds a bid: a 320x50 banner
// gives {"banner":{...,"height":50,...,"width":320}}.
std::string NetworkData(const char* format, const std::string& slotId, const ApsAdResponse& response) {
  nlohmann::json data = {{format,
                          {{"slotId", slotId},
                           {"bidId", response.bidId},
                           {"width", response.width},
                           {"height", response.height},
                           {"price", response.price}}}};
  return data.dump();
}

}  // namespace

void AmazonAds::Initialize(const std::string& appKey) {
  S().settings.initialized = true;
  S().settings.appKey = appKey;
}
void AmazonAds::EnableTesting(bool enabled) { S().settings.testing = enabled; }
void AmazonAds::EnableLogging(bool enabled) { S().settings.logging = enabled; }
void AmazonAds::UseGeoLocation(bool enabled) { S().settings.geoLocation = enabled; }
void AmazonAds::SetMRAIDPolicy(ApsMraidPolicy policy) { S().settings.mraidPolicy = policy; }
void AmazonAds::SetMRAIDSupportedVersions(const std::vector<std::string>& versions) {
  S().settings.mraidVersions = versions;
}
void AmazonAds::SetAdNetworkInfo(ApsAdNetwork network) { S().settings.adNetwork = network; }
const AmazonAds::Settings& AmazonAds::settings() { return S().settings; }
const std::vector<AmazonAds::Sent>& AmazonAds::Requests() { return S().requests; }

ApsAdRequest::ApsAdRequest(Kind kind, int width, int height, std::string slotId)
    : kind_(kind), width_(width), height_(height), slotId_(std::move(slotId)) {}

std::shared_ptr<ApsAdRequest> MakeApsBannerRequest(int width, int height, const std::string& slotId) {
  return std::make_shared<ApsAdRequest>(ApsAdRequest::Kind::Banner, width, height, slotId);
}

std::shared_ptr<ApsAdRequest> MakeApsVideoRequest(int width, int height, const std::string& slotId) {
  return std::make_shared<ApsAdRequest>(ApsAdRequest::Kind::Video, width, height, slotId);
}

void ApsAdRequest::LoadAd() {
  auto& s = S();
  s.requests.push_back({kind_ == Kind::Banner ? "banner" : "video", width_, height_, slotId_});
  s.pending.insert(shared_from_this());
  // Weak, because the pending set is the owner: a reset that empties it also silences a request
  // nobody else holds.
  std::weak_ptr<ApsAdRequest> weak = weak_from_this();
  // Tested before the slot id, so a request lacking both fails with code 1, not 2. An empty key
  // counts as not started even after Initialize.
  if (!s.settings.initialized || s.settings.appKey.empty()) {
    SimulatedAdNetwork::After(0, [weak] {
      if (auto self = weak.lock()) self->Answer(false, 1, "APS is not initialized");
    });
    return;
  }
  if (slotId_.empty()) {
    SimulatedAdNetwork::After(0, [weak] {
      if (auto self = weak.lock()) self->Answer(false, 2, "No slot id");
    });
    return;
  }
  unit_ = SimulatedAdNetwork::Get(AmazonAds::kNetwork)
              ->CreateAd(kind_ == Kind::Banner ? AdFormat::Banner : AdFormat::Interstitial, slotId_);
  // Both handlers are connected before Load. They may hold a bare this because the pending set
  // keeps the request alive until Answer.
  connections_.push_back(unit_->onLoaded.Connect([this] { Answer(true, 0, {}); }));
  connections_.push_back(
      unit_->onLoadFailed.Connect([this](int code, const std::string& message) { Answer(false, code, message); }));
  unit_->Load();
}

void ApsAdRequest::Answer(bool success, int code, const std::string& message) {
  auto& s = S();
  auto self = shared_from_this();  // the registry may hold the last owner
  s.pending.erase(self);
  connections_.clear();
  // The price is what the network pays for this format at the time of the answer. A refused
  // request has no unit and gets 0, which its error does not carry.
  const double price = unit_ ? SimulatedAdNetwork::Get(AmazonAds::kNetwork)
                                   ->Behaviour(kind_ == Kind::Banner ? AdFormat::Banner : AdFormat::Interstitial)
                                   .paidValue
                             : 0;
  if (success) {
    onSuccess({slotId_, "aps-bid-" + std::to_string(++s.bids), width_, height_, price});
  } else {
    onFailed({code, message});
  }
}

std::string ApsMediationUtils::GetBannerNetworkData(const std::string& slotId, const ApsAdResponse& response) {
  return NetworkData("banner", slotId, response);
}

std::string ApsMediationUtils::GetInterstitialNetworkData(const std::string& slotId, const ApsAdResponse& response) {
  return NetworkData("interstitial", slotId, response);
}

}  // namespace platform
