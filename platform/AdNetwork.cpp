/*
 * Simulates ad networks and their ad units inside the game, with timers in place of a real
 * service. A caller gets a network by name, creates units from it, then calls Load and Show; the
 * answers arrive later through the unit's callbacks, driven by one runner object. Each network's
 * behaviour settings decide delays, fill, failures, payment and reward. One shared slot records
 * the full-screen ad now showing, so a second one is refused. Timers hold units and networks
 * weakly, so work for a destroyed one does nothing.
 */
#include "platform/AdNetwork.h"

#include "platform/Application.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Runs the networks' timers: every answer of a network comes through here, in real time.
class AdNetworkRunner : public Component {
 public:
  void Awake() override { calls.Bind(this); }
  DelayedCalls calls;
};

struct State {
  std::map<std::string, std::shared_ptr<SimulatedAdNetwork>> networks;
  // Weak, so a unit destroyed while on screen frees the slot by itself.
  std::weak_ptr<SimulatedAd> fullScreen;
  Ref<AdNetworkRunner> runner;
};

State& S() {
  // The state object is never deleted, so the pointer held by the reset hook stays valid; a reset
  // only empties it.
  static auto* state = [] {
    auto* s = new State();
    Application::AddResetHook([s] {
      s->networks.clear();
      s->fullScreen.reset();
      s->runner.reset();
    });
    return s;
  }();
  return *state;
}

// Creates the runner on first use, or again if it is gone, and keeps it across scene loads so that
// pending answers survive them. Null when there is no runner and the application is quitting.
DelayedCalls* Calls() {
  auto& s = S();
  if (!s.runner.get()) {
    if (Application::isQuitting()) return nullptr;
    auto* object = GameObject::Create("[AdNetwork]");
    DontDestroyOnLoad(object);
    s.runner = Ref<AdNetworkRunner>(object->AddComponent<AdNetworkRunner>());
  }
  return &s.runner.get()->calls;
}

// After `seconds` of real time; zero or less: the next frame.
void Later(double seconds, std::function<void()> work) {
  DelayedCalls* calls = Calls();
  // The work is dropped here, so no callback follows.
  if (!calls) return;
  if (seconds > 0)
    calls->DelayRealtime(static_cast<float>(seconds), std::move(work));
  else
    calls->DelayFrames(1, std::move(work));
}

// Anchors on the parent's corners with zero offsets make the rect fill its parent.
void Stretch(RectTransform* rect) {
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_offsetMin({0, 0});
  rect->set_offsetMax({0, 0});
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
    case AdFormat::Native: return "native";
    case AdFormat::AppOpen: return "app_open";
  }
  return "unknown";
}

bool IsFullScreen(AdFormat format) {
  return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
         format == AdFormat::RewardedInterstitial || format == AdFormat::AppOpen;
}

bool IsRewarded(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

// ---- networks ----

std::shared_ptr<SimulatedAdNetwork> SimulatedAdNetwork::Get(const std::string& name) {
  // A reference into the map, so filling the slot stores the network; later calls with the same
  // name share it until a reset.
  auto& slot = S().networks[name];
  if (!slot) slot = std::make_shared<SimulatedAdNetwork>(name);
  return slot;
}

// The pointer does not keep the ad alive; null when no full-screen ad is showing.
SimulatedAd* SimulatedAdNetwork::FullScreenAd() { return S().fullScreen.lock().get(); }

void SimulatedAdNetwork::After(double seconds, std::function<void()> work) { Later(seconds, std::move(work)); }

// The key and consent are stored at once, but the network counts as initialized only after
// `startSeconds`. If the network is destroyed before that, `onReady` is not called.
void SimulatedAdNetwork::Initialize(const std::string& appKey, bool consent, std::function<void()> onReady) {
  appKey_ = appKey;
  consent_ = consent;
  std::weak_ptr<SimulatedAdNetwork> weak = weak_from_this();
  Later(startSeconds, [weak, onReady = std::move(onReady)] {
    auto self = weak.lock();
    if (!self) return;
    self->initialized_ = true;
    if (onReady) onReady();
  });
}

// The ad shares ownership of its network, while the network keeps no list of its ads: the caller
// must hold the returned pointer or the unit ends. The network must itself be owned by a
// shared_ptr, as those from Get are.
std::shared_ptr<SimulatedAd> SimulatedAdNetwork::CreateAd(AdFormat format, std::string adUnit) {
  return std::make_shared<SimulatedAd>(shared_from_this(), format, std::move(adUnit));
}

// ---- ad units ----

struct SimulatedAd::Overlay {
  Ref<GameObject> root;
};

SimulatedAd::SimulatedAd(std::shared_ptr<SimulatedAdNetwork> network, AdFormat format, std::string adUnit)
    : network_(std::move(network)), format_(format), adUnit_(std::move(adUnit)) {}

SimulatedAd::~SimulatedAd() { DropOverlay(); }

// A call during a running load is ignored and not counted in `loads_`.
void SimulatedAd::Load() {
  if (loading_) return;
  loading_ = true;
  ++loads_;
  const AdBehaviour behaviour = network_->Behaviour(format_);
  std::weak_ptr<SimulatedAd> weak = weak_from_this();
  Later(behaviour.loadSeconds, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the callbacks, so a handler may call Load again straight away.
    self->loading_ = false;
    // Read afresh when the timer fires: the delay comes from the settings at the time of the call,
    // the outcome from those at its end. With a 2 s load, turning fill off after 1 s makes the
    // load fail.
    const AdBehaviour& now = self->network_->Behaviour(self->format_);
    if (now.fill) {
      self->ready_ = true;
      self->onLoaded();
    } else {
      self->onLoadFailed(now.noFillCode, now.noFillMessage);
    }
  });
}

// The callbacks come no earlier than the next frame, never from inside this call. Formats that are
// not full screen ignore a Show when not ready or already showing; full-screen ones answer with
// onShowFailed instead.
void SimulatedAd::Show() {
  std::weak_ptr<SimulatedAd> weak = weak_from_this();
  if (!IsFullScreen(format_)) {
    if (!ready_ || showing_) return;
    showing_ = true;
    Later(0, [weak] {
      auto self = weak.lock();
      // A Hide before this frame cancels the opening. `ready_` is left set, so the unit can be
      // shown again after Hide without a new load.
      if (!self || !self->showing_) return;
      self->onOpened();
      const AdBehaviour& b = self->network_->Behaviour(self->format_);
      self->onPaid({self->adUnit_, AdFormatName(self->format_), self->network_->name(), b.paidValue, b.currencyCode,
                    b.precision});
    });
    return;
  }
  Later(0, [weak] {
    auto self = weak.lock();
    if (!self) return;
    const AdBehaviour& b = self->network_->Behaviour(self->format_);
    // The checks run in this order when the frame comes, not at the call. Of two Shows in one
    // frame the first opens and uses up the load, so the second gets -1. A refusal with -2 keeps
    // the loaded ad, while -3 spends it.
    if (!self->ready_) {
      self->onShowFailed(-1, "Ad not ready");
    } else if (S().fullScreen.lock()) {
      self->onShowFailed(-2, "Another ad is on screen");
    } else if (b.showFails) {
      self->ready_ = false;
      self->onShowFailed(-3, "Show failed");
    } else {
      self->Open();
    }
  });
}

// Runs from the callback in Show, which holds the unit for the whole call, so a handler that drops
// the last outside owner does not destroy it midway. The flags, slot and overlay are set before
// onOpened, so handlers see the ad as showing.
void SimulatedAd::Open() {
  ready_ = false;
  showing_ = true;
  const uint64_t serial = ++showSerial_;
  S().fullScreen = weak_from_this();
  MakeOverlay();
  // A copy, so the payment and closing time stay those of the opening even if a handler changes
  // the settings.
  const AdBehaviour b = network_->Behaviour(format_);
  onOpened();
  onPaid({adUnit_, AdFormatName(format_), network_->name(), b.paidValue, b.currencyCode, b.precision});
  // A negative `closeAfter` leaves the ad up until Close; zero closes it on the next frame.
  if (b.closeAfter >= 0) {
    std::weak_ptr<SimulatedAd> weak = weak_from_this();
    Later(b.closeAfter, [weak, serial] {
      auto self = weak.lock();
      // The serial ties the timer to its own showing. If showing 1 has a 30 s timer but is closed
      // early and showing 2 is up at 30 s, 1 differs from 2 and the new showing stays.
      if (self && self->showing_ && self->showSerial_ == serial) self->Finish(false);
    });
  }
}

// No callback reports the hiding.
void SimulatedAd::Hide() {
  if (IsFullScreen(format_)) return;
  showing_ = false;
}

void SimulatedAd::Close() {
  if (IsFullScreen(format_) && showing_) Finish(true);
}

void SimulatedAd::Click() {
  if (showing_) onClicked();
}

// Closing by button and by timer end the same way; the argument is not used. The unit leaves the
// screen and frees the slot before onClosed, so a handler can show another ad.
void SimulatedAd::Finish(bool) {
  showing_ = false;
  DropOverlay();
  if (S().fullScreen.lock().get() == this) S().fullScreen.reset();
  const AdBehaviour& b = network_->Behaviour(format_);
  // With `reportsClose` off the ad still leaves the screen, but the caller hears neither of the
  // close nor of a reward.
  if (!b.reportsClose) return;
  // Held: a handler may drop the last owner of this unit.
  auto keep = shared_from_this();
  onClosed(IsRewarded(format_) && b.earnReward);
}

void SimulatedAd::MakeOverlay() {
  // The ad then runs without an overlay; Open still sends its events.
  if (Application::isQuitting()) return;
  DropOverlay();
  auto* root = GameObject::Create("SimulatedAd");
  DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 32000;  // above every screen of the game

  auto* panel = GameObject::Create("Panel", root);
  Stretch(panel->AddComponent<RectTransform>());
  panel->AddComponent<Image>()->set_color({0.08f, 0.08f, 0.12f, 1});  // a full-screen ad covers the screen

  auto* title = GameObject::Create("Title", root);
  Stretch(title->AddComponent<RectTransform>());
  auto* text = title->AddComponent<Text>();
  text->set_text(network_->name() + " " + AdFormatName(format_) + " ad\n" + adUnit_);
  text->alignment = TextAnchor::MiddleCenter;
  text->set_fontSize(30);  // the ad unit's name fits the narrowest column (a landscape window)
  text->set_color(Color::white());
  text->raycastTarget = false;

  auto* close = GameObject::Create("Close", root);
  auto* rect = close->AddComponent<RectTransform>();
  // Anchors and pivot all sit on the top right corner, so the position is an inset from it: the
  // button spans x from -184 to -24 and y from -104 to -24.
  rect->set_anchorMin({1, 1});
  rect->set_anchorMax({1, 1});
  rect->set_pivot({1, 1});
  rect->set_anchoredPosition({-24, -24});
  rect->set_sizeDelta({160, 80});
  close->AddComponent<Image>()->set_color({0.85f, 0.85f, 0.85f, 1});
  // Held weakly: a strong pointer in the click handler would keep the unit alive through its own
  // overlay, and the destructor that removes the overlay would not run.
  std::weak_ptr<SimulatedAd> weak = weak_from_this();
  close->AddComponent<Button>()->onClick.Add([weak] {
    if (auto self = weak.lock()) self->Close();
  });
  auto* label = GameObject::Create("Text", close);
  Stretch(label->AddComponent<RectTransform>());
  auto* closeText = label->AddComponent<Text>();
  closeText->set_text("Close");
  closeText->alignment = TextAnchor::MiddleCenter;
  closeText->set_fontSize(32);
  closeText->set_color(Color::black());
  // The label covers the whole button, so it must let clicks through to it.
  closeText->raycastTarget = false;

  overlay_ = std::make_unique<Overlay>();
  overlay_->root = Ref<GameObject>(root);
}

void SimulatedAd::DropOverlay() {
  if (!overlay_) return;
  // The object may already be gone, in which case only the record is cleared.
  if (auto* root = overlay_->root.get()) Destroy(root);
  overlay_.reset();
}

}  // namespace platform
