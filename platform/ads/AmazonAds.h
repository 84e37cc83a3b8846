#pragma once
// Amazon Publisher Services (pre-bidding) as this machine provides it: bids answered by the local ad
// network under the name "amazon" (its banner format answers banner bids, its interstitial format
// video bids: latency, fill, the error of a no fill). A bid answers only once the service was started
// with a non-empty app key. Main thread only; every answer comes in a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/Connection.h"
#include "platform/Event.h"

namespace platform {

enum class ApsMraidPolicy { AUTO_DETECT, CUSTOM, DFP, MOPUB, NONE };
enum class ApsAdNetwork { GOOGLE_AD_MANAGER, ADMOB, AD_GENERATION, IRON_SOURCE, MAX, NIMBUS, OTHER };

struct ApsAdResponse {
  std::string slotId;
  std::string bidId;
  int width = 0, height = 0;
  double price = 0;  // the bid, in units of the currency
};

struct ApsAdError {
  int code = 0;
  std::string message;
};

class AmazonAds {
 public:
  static constexpr const char* kNetwork = "amazon";

  static void Initialize(const std::string& appKey);
  static void EnableTesting(bool enabled);
  static void EnableLogging(bool enabled);
  static void UseGeoLocation(bool enabled);
  static void SetMRAIDPolicy(ApsMraidPolicy policy);
  static void SetMRAIDSupportedVersions(const std::vector<std::string>& versions);
  static void SetAdNetworkInfo(ApsAdNetwork network);

  // What the service was told (tests).
  struct Settings {
    bool initialized = false;
    std::string appKey;
    bool testing = false, logging = false, geoLocation = false;
    ApsMraidPolicy mraidPolicy = ApsMraidPolicy::AUTO_DETECT;
    std::vector<std::string> mraidVersions;
    ApsAdNetwork adNetwork = ApsAdNetwork::OTHER;
  };
  static const Settings& settings();
  // Bid requests sent since the start, in order.
  struct Sent {
    std::string kind;  // "banner" or "video"
    int width = 0, height = 0;
    std::string slotId;
  };
  static const std::vector<Sent>& Requests();
};

// One bid request: a banner or a video of a size for a slot. LoadAd sends it; exactly one of the two
// events answers. A request that is dropped while it waits still answers.
class ApsAdRequest : public std::enable_shared_from_this<ApsAdRequest> {
 public:
  enum class Kind { Banner, Video };
  ApsAdRequest(Kind kind, int width, int height, std::string slotId);

  Kind kind() const { return kind_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& slotId() const { return slotId_; }

  Event<ApsAdResponse> onSuccess;
  Event<ApsAdError> onFailed;

  // Call on a request held by a shared pointer.
  void LoadAd();

 private:
  void Answer(bool success, int code, const std::string& message);

  Kind kind_;
  int width_, height_;
  std::string slotId_;
  std::shared_ptr<SimulatedAd> unit_;
  std::vector<Connection> connections_;
};

std::shared_ptr<ApsAdRequest> MakeApsBannerRequest(int width, int height, const std::string& slotId);
std::shared_ptr<ApsAdRequest> MakeApsVideoRequest(int width, int height, const std::string& slotId);

// Turns a won bid into the network data a mediation network takes for its auction.
struct ApsMediationUtils {
  static constexpr const char* kIronSourceNetworkKey = "APS";
  static std::string GetBannerNetworkData(const std::string& slotId, const ApsAdResponse& response);
  static std::string GetInterstitialNetworkData(const std::string& slotId, const ApsAdResponse& response);
};

}  // namespace platform
