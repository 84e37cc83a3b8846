#pragma once
// A local ad network standing in for the ad SDKs: each network (by name) serves ad units of six
// formats. A load answers after a latency in real time with an ad or a no fill; a full-screen ad
// opens over the game as a placeholder with a close button, reports its paid value, and closes when
// the player closes it (or by itself after a set time), with or without the reward. What each format
// does is set per network, so tests and the desktop window can make any path happen. Main thread only;
// every answer comes in a later frame, as an SDK's callback would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, Native, AppOpen };
const char* AdFormatName(AdFormat format);
bool IsFullScreen(AdFormat format);
bool IsRewarded(AdFormat format);

// What the ads of one format of one network do.
struct AdBehaviour {
  double loadSeconds = 0.5;  // real time from a load to its answer
  bool fill = true;          // false: every load answers no fill
  int noFillCode = 3;
  std::string noFillMessage = "No fill";
  bool showFails = false;    // a show answers a failure instead of opening
  double closeAfter = -1;    // a full-screen ad closes by itself after this long; below 0 it waits for the player
  bool earnReward = true;    // rewarded formats: a close earns the reward
  bool reportsClose = true;  // false: the network never reports that a shown ad ended
  double paidValue = 0.002;  // in units of the currency, reported when an ad opens
  std::string currencyCode = "USD";
  int precision = 1;
  Vector2 size{320, 50};     // banner and native size in screen pixels
};

struct AdPaid {
  std::string adUnit;
  std::string format;
  std::string sourceName;
  double value = 0;
  std::string currencyCode;
  int precision = 0;
};

class SimulatedAdNetwork;

// One ad unit of one format.
class SimulatedAd : public std::enable_shared_from_this<SimulatedAd> {
 public:
  SimulatedAd(std::shared_ptr<SimulatedAdNetwork> network, AdFormat format, std::string adUnit);
  ~SimulatedAd();
  SimulatedAd(const SimulatedAd&) = delete;
  SimulatedAd& operator=(const SimulatedAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnit() const { return adUnit_; }
  SimulatedAdNetwork& network() const { return *network_; }

  // A load while one is under way is ignored.
  void Load();
  bool IsLoading() const { return loading_; }
  bool IsReady() const { return ready_; }
  // Full-screen: opens over the game, or fails when nothing is loaded. Banner and native: come on screen.
  void Show();
  // Banner and native: off the screen (the loaded ad stays).
  void Hide();
  // The player closes the full-screen ad on screen.
  void Close();
  void Click();
  bool IsShowing() const { return showing_; }
  // Loads asked since the unit was made.
  int loads() const { return loads_; }

  Event<> onLoaded;
  Event<int, std::string> onLoadFailed;
  Event<> onOpened;
  Event<int, std::string> onShowFailed;
  Event<> onClicked;
  Event<bool> onClosed;  // whether the reward was earned (always false for other formats)
  Event<AdPaid> onPaid;

 private:
  void Open();
  void Finish(bool byPlayer);
  void MakeOverlay();
  void DropOverlay();

  std::shared_ptr<SimulatedAdNetwork> network_;
  AdFormat format_;
  std::string adUnit_;
  bool loading_ = false, ready_ = false, showing_ = false;
  int loads_ = 0;
  uint64_t showSerial_ = 0;
  struct Overlay;
  std::unique_ptr<Overlay> overlay_;
};

class SimulatedAdNetwork : public std::enable_shared_from_this<SimulatedAdNetwork> {
 public:
  // The network of that name, made on first use; every network goes with Application::Reset.
  static std::shared_ptr<SimulatedAdNetwork> Get(const std::string& name);
  // The full-screen ad on screen now, of any network; none when no ad covers the game.
  static SimulatedAd* FullScreenAd();
  // Runs `work` once after `seconds` of real time on the networks' own clock (zero or less: the next
  // frame), as an SDK's timer would; dropped with Application::Reset.
  static void After(double seconds, std::function<void()> work);

  explicit SimulatedAdNetwork(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Starts the network: `onReady` runs after `startSeconds` of real time, in a later frame.
  void Initialize(const std::string& appKey, bool consent, std::function<void()> onReady);
  bool initialized() const { return initialized_; }
  const std::string& appKey() const { return appKey_; }
  bool consent() const { return consent_; }
  double startSeconds = 0;

  AdBehaviour& Behaviour(AdFormat format) { return behaviours_[format]; }
  void SetBehaviour(AdFormat format, AdBehaviour behaviour) { behaviours_[format] = std::move(behaviour); }

  std::shared_ptr<SimulatedAd> CreateAd(AdFormat format, std::string adUnit);

 private:
  std::string name_;
  std::string appKey_;
  bool consent_ = false;
  bool initialized_ = false;
  std::map<AdFormat, AdBehaviour> behaviours_;
};

}  // namespace platform
