/*
 * Puts a set of named Java methods in front of simulated ads and reports what happens to those ads
 * as text messages. Each registered method is recorded first, then works on the shared state that
 * S() hands out: two native slots, rewarded interstitials by ad unit, and one app-open ad. Ad
 * events connected to those units turn into messages, which one worker thread sends to the
 * bridge's receiver in the order they were posted. A message the receiver doesn't take is kept
 * with those behind it, and a per-frame component prompts another try. An application reset stops
 * the worker before it clears the state.
 */
#include "platform/ads/AdmobBridge.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/AdNetwork.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaRuntime.h"
#include "platform/MainThread.h"
#include "platform/NativeMessages.h"

namespace platform {
namespace {

using Args = JavaClasses::Args;

// ---- the worker that delivers the bridge's messages ----

struct Message {
  std::string method;
  std::string payload;
};

class Worker {
 public:
  // Any thread.
  void Post(Message message) {
    // flushPosted_ merges flushes: three posts before the main thread gets to run add one flush
    // task, not three. The thread is started by the first post, and again by the first one after
    // Stop().
    bool flush = false;
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      queue_.push_back(std::move(message));
      flush = !flushPosted_;
      flushPosted_ = true;
    }
    wake_.notify_all();
    if (flush)
      MainThread::Post([this] {
        // Flush() takes mutex_ itself, and a std::mutex can't be locked twice by one thread, so
        // the lock for the flag comes after it.
        Flush();
        std::lock_guard lock(mutex_);
        flushPosted_ = false;
      });
  }

  // Waits until the queue is delivered and, while something answers, what was kept too.
  void Flush() {
    // No thread means nothing has been posted since the start or the last Stop(), so there is
    // nothing to wait for. With no receiver the wait still ends, because the worker moves the
    // queue into kept_. Calling this from inside a delivery on the worker would never return, as
    // busy_ is cleared after the delivery ends.
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    wake_.notify_all();
    idle_.wait(lock, [this] { return IdleLocked(); });
  }

  // Kept messages go out once something answers again; called every frame.
  void Poll() {
    {
      // A receiver that appears doesn't notify wake_, so without this check kept messages would
      // sit until the next post. The lock ends with the block because Flush() needs it.
      std::lock_guard lock(mutex_);
      if (kept_.empty() || !NativeMessages::HasReceiver(AdmobBridge::kReceiver)) return;
    }
    Flush();
  }

  int Kept() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(kept_.size());
  }

  // Drops what is waiting and stops the thread.
  void Stop() {
    // The thread is swapped out under the lock but joined without it: Run() must get mutex_ back
    // to see stop_. A message already being sent is finished first.
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      queue_.clear();
      kept_.clear();
      stop_ = true;
      thread.swap(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) thread.join();
    std::lock_guard lock(mutex_);
    // Cleared after the join, so the old thread can't miss the request, and a thread started by a
    // later post doesn't quit at once.
    stop_ = false;
    flushPosted_ = false;
  }

 private:
  bool KeptCanGo() const { return !kept_.empty() && NativeMessages::HasReceiver(AdmobBridge::kReceiver); }
  // Kept messages with no receiver count as idle; otherwise Flush() would block the main thread
  // until one appeared. The caller holds mutex_.
  bool IdleLocked() const { return !busy_ && queue_.empty() && !KeptCanGo(); }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // Kept messages wake the loop only while there is a receiver, so without one the thread
      // sleeps instead of spinning.
      wake_.wait(lock, [this] { return stop_ || !queue_.empty() || KeptCanGo(); });
      if (stop_) break;
      // Kept messages go first, and nothing overtakes them.
      const bool fromKept = KeptCanGo();
      // Something is kept and can't go yet, so the new message joins the end without being tried.
      // With A and B kept and C queued, kept_ becomes A, B, C.
      if (!fromKept && !kept_.empty()) {
        kept_.push_back(std::move(queue_.front()));
        queue_.pop_front();
        idle_.notify_all();
        continue;
      }
      std::deque<Message>& source = fromKept ? kept_ : queue_;
      Message message = std::move(source.front());
      source.pop_front();
      busy_ = true;
      // The send runs unlocked so that other threads, and the receiver itself, can post meanwhile.
      // busy_ stands for the message that is now in neither deque.
      lock.unlock();
      const bool delivered = NativeMessages::Send(AdmobBridge::kReceiver, message.method, message.payload);
      lock.lock();
      busy_ = false;
      // Back to the front, since it is older than whatever is still kept: if A of A, B is refused,
      // the order stays A, B.
      if (!delivered) kept_.push_front(std::move(message));
      idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Message> queue_, kept_;
  std::thread thread_;
  bool busy_ = false, stop_ = false, flushPosted_ = false;
};

Worker& TheWorker() {
  static auto* worker = new Worker();  // never destroyed: a reset stops its thread
  return *worker;
}

// ---- the bridge's state, main thread only ----

class BridgeObject;

struct NativeSlot {
  std::shared_ptr<SimulatedAd> unit;
  std::vector<Connection> connections;
  AdmobBridge::NativeView view;
  // Goes up with every scheduled refresh; a timer holding an older number does nothing when it
  // fires.
  uint64_t refreshSerial = 0;
};

struct Unit {
  std::shared_ptr<SimulatedAd> unit;
  std::vector<Connection> connections;
};

struct State {
  bool delayRefresh = false;
  int delayRefreshSeconds = 30;
  NativeSlot natives[2];
  std::map<std::string, Unit> rewardedInters;
  std::string currentRewardedInter;
  Unit appOpen;
  std::string appOpenUnit;
  int appOpenDelay = 90;
  // Earliest Now() at which an app-open ad may show, in seconds.
  double appOpenNext = 0;
  bool appOpenDisplayable = true;
  std::vector<AdmobBridge::Call> calls;
  Ref<BridgeObject> object;
};

State& S();

void Send(const std::string& method, const std::string& payload = {}) { TheWorker().Post({method, payload}); }

double Now() { return Time::realtimeSinceStartupAsDouble(); }

std::shared_ptr<SimulatedAdNetwork> Network() { return SimulatedAdNetwork::Get(AdmobBridge::kNetwork); }

// "unit_source_micros_currency_precision"
std::string PaidPayload(const AdPaid& paid) {
  // Rounded rather than cut, so a product just below a whole number doesn't lose a micro: 0.0125
  // gives 12500.
  const long long micros = std::llround(paid.value * 1e6);
  return paid.adUnit + "_" + paid.sourceName + "_" + std::to_string(micros) + "_" + paid.currencyCode + "_" +
         std::to_string(paid.precision);
}

void TryShowAppOpen();

// Keeps the bridge's frame work and the app's pause reaching it.
class BridgeObject : public Component {
 public:
  void Update() override { TheWorker().Poll(); }
  void OnApplicationPause(bool paused) override {
    // Acts on the return to the app, not on leaving it.
    if (!paused) TryShowAppOpen();
  }
};

void EnsureObject() {
  auto& s = S();
  // Reached from every recorded call, so the object appears with the first one and is made again
  // if the reference has become empty. None is created while the application quits.
  if (s.object.get() || Application::isQuitting()) return;
  auto* object = GameObject::Create("[AdmobBridge]");
  DontDestroyOnLoad(object);
  s.object = Ref<BridgeObject>(object->AddComponent<BridgeObject>());
}

// The hook is added once, with the first access. A reset assigns a fresh State in place, so the
// address returned here stays valid. The worker is stopped first so that it sends nothing from
// before the reset afterwards.
State& S() {
  static auto* state = [] {
    auto* s = new State();
    Application::AddResetHook([s] {
      TheWorker().Stop();
      *s = State{};
    });
    return s;
  }();
  return *state;
}

// ---- arguments ----

[[noreturn]] void BadArgument(const std::string& method, size_t i) {
  throw JavaException("java.lang.IllegalArgumentException: " + std::string(AdmobBridge::kClass) + "." + method +
                      ": argument " + std::to_string(i) + " is missing or of the wrong type");
}

template <class T>
T Arg(const Args& args, size_t i, const std::string& method) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, so a missing and a
  // mistyped argument end in the same JavaException. The type must match exactly: a long isn't
  // accepted for an int.
  const T* value = i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
  if (!value) BadArgument(method, i);
  return *value;
}

std::vector<std::string> Texts(const Args& args, size_t i, const std::string& method) {
  const auto* array = i < args.size() ? std::any_cast<JavaArrayRef>(&args[i]) : nullptr;
  // A null array reference is refused like a wrong type; an empty array passes.
  if (!array || !*array || (*array)->elementClass != kJavaStringClass) BadArgument(method, i);
  std::vector<std::string> texts;
  for (const auto& element : (*array)->elements) {
    const auto* text = std::any_cast<std::string>(&element);
    // An element that holds no string becomes empty text, so the others keep their positions.
    texts.push_back(text ? *text : std::string());
  }
  return texts;
}

// Arrays are described element by element, so two strings a and b give [a,b] and a null array
// gives []. Types not listed here give a question mark.
std::string Describe(const std::any& arg) {
  if (const auto* b = std::any_cast<bool>(&arg)) return *b ? "true" : "false";
  if (const auto* i = std::any_cast<int>(&arg)) return std::to_string(*i);
  if (const auto* t = std::any_cast<std::string>(&arg)) return *t;
  if (const auto* a = std::any_cast<JavaArrayRef>(&arg)) {
    std::string out = "[";
    if (*a)
      for (size_t k = 0; k < (*a)->elements.size(); ++k) {
        if (k) out += ",";
        out += Describe((*a)->elements[k]);
      }
    return out + "]";
  }
  return "?";
}

void Record(const std::string& method, const Args& args) {
  AdmobBridge::Call call{method, {}};
  for (const auto& arg : args) call.args.push_back(Describe(arg));
  S().calls.push_back(std::move(call));
  EnsureObject();
}

// ---- native ads ----

void ScheduleRefresh(int type) {
  // Each firing loads and schedules the next, so one show keeps refreshing until the ad is hidden.
  // With a delay of 30, a show at 0 loads at 30 and 60. A second show at 10 raises the serial, so
  // the timer due at 30 stops and the load comes at 40.
  auto& s = S();
  if (!s.delayRefresh) return;
  const uint64_t serial = ++s.natives[type].refreshSerial;
  SimulatedAdNetwork::After(s.delayRefreshSeconds, [type, serial] {
    auto& slot = S().natives[type];
    if (slot.refreshSerial != serial || !slot.unit || !slot.view.showing) return;
    slot.unit->Load();
    ScheduleRefresh(type);
  });
}

void InitNatives(const std::vector<std::string>& units) {
  auto& s = S();
  for (int type = 0; type < 2; ++type) {
    auto& slot = s.natives[type];
    slot = NativeSlot{};
    if (units.empty()) continue;  // nothing to load from
    // The last unit serves the types beyond the list: one unit is used for both types, while with
    // two, type 1 takes the second.
    const std::string adUnit = units[std::min<size_t>(type, units.size() - 1)];
    slot.unit = Network()->CreateAd(AdFormat::Native, adUnit);
    SimulatedAd* unit = slot.unit.get();
    slot.connections.push_back(unit->onLoaded.Connect([type] { Send("OnNativeAdLoaded", std::to_string(type)); }));
    slot.connections.push_back(unit->onLoadFailed.Connect([type, adUnit, unit](int, const std::string&) {
      Send("OnNativeLoadedAdFailed", std::to_string(type) + "_" + adUnit);
      SimulatedAdNetwork::After(S().delayRefreshSeconds, [type, unit] {
        // InitNatives() may have replaced the unit during the wait, so the raw pointer is compared
        // with the slot's current one before use. This retry uses the refresh delay even when
        // delayRefresh is off.
        if (S().natives[type].unit.get() == unit) unit->Load();
      });
    }));
    slot.connections.push_back(unit->onPaid.Connect([](const AdPaid& paid) { Send("OnNativeAdPaid", PaidPayload(paid)); }));
    unit->Load();
  }
}

// ---- rewarded interstitials ----

Unit& RewardedInter(const std::string& adUnit) {
  // One ad per ad unit, connected when it is created, so loading the same unit again doesn't
  // double its messages. References into a std::map survive later insertions, so the returned one
  // stays good until the map is cleared.
  auto& s = S();
  auto it = s.rewardedInters.find(adUnit);
  if (it != s.rewardedInters.end()) return it->second;
  Unit& entry = s.rewardedInters[adUnit];
  entry.unit = Network()->CreateAd(AdFormat::RewardedInterstitial, adUnit);
  SimulatedAd& unit = *entry.unit;
  entry.connections.push_back(unit.onLoaded.Connect([] { Send("RewardedInterstitial_onAdLoaded"); }));
  entry.connections.push_back(
      unit.onLoadFailed.Connect([](int, const std::string&) { Send("RewardedInterstitial_OnAdFailedToLoad"); }));
  entry.connections.push_back(unit.onOpened.Connect([] {
    Send("RewardedInterstitial_onAdShowed");
    Send("RewardedInterstitial_onAdImpression");
  }));
  entry.connections.push_back(
      unit.onShowFailed.Connect([](int, const std::string&) { Send("RewardedInterstitial_onAdFailedToShow"); }));
  entry.connections.push_back(unit.onClosed.Connect([](bool earned) {
    // The reward goes out before the dismissal, so a listener that finishes up on dismissal
    // already knows of it. An ad closed unearned sends the dismissal alone.
    if (earned) Send("RewardedInterstitial_OnRewarded", std::string(AdmobBridge::kRewardType) + "_1");
    Send("RewardedInterstitial_OnDismissed");
  }));
  entry.connections.push_back(
      unit.onPaid.Connect([](const AdPaid& paid) { Send("RewardedInterstitial_onPaidEvent", PaidPayload(paid)); }));
  return entry;
}

// ---- app-open ads ----

void TryShowAppOpen() {
  auto& s = S();
  SimulatedAd* unit = s.appOpen.unit.get();
  if (!unit || !s.appOpenDisplayable || !unit->IsReady() || Now() < s.appOpenNext) return;
  // Returns before appOpenNext moves, so the next return to the app can try again without a new
  // wait.
  if (SimulatedAdNetwork::FullScreenAd()) return;
  // The delay counts from the start of the show: with 90 and a show at 200, the next can't come
  // before 290.
  s.appOpenNext = Now() + s.appOpenDelay;
  unit->Show();
}

void InitAppOpen(const std::string& adUnit, int delaySeconds) {
  auto& s = S();
  s.appOpen = Unit{};
  s.appOpenUnit = adUnit;
  s.appOpenDelay = delaySeconds;
  // The first ad has to wait too: initialised at 5 with a delay of 90, it can show from 95 on.
  s.appOpenNext = Now() + delaySeconds;
  s.appOpen.unit = Network()->CreateAd(AdFormat::AppOpen, adUnit);
  SimulatedAd* unit = s.appOpen.unit.get();
  s.appOpen.connections.push_back(unit->onLoaded.Connect([adUnit] { Send("AppOpenAd_onAdLoaded", adUnit); }));
  s.appOpen.connections.push_back(unit->onLoadFailed.Connect([adUnit, unit](int, const std::string&) {
    Send("AppOpenAd_onAdLoadFailed", adUnit);
    SimulatedAdNetwork::After(S().appOpenDelay, [unit] {
      // Retries only if this unit is still the current app-open ad; another InitAppOpen() or a
      // reset drops it.
      if (S().appOpen.unit.get() == unit) unit->Load();
    });
  }));
  s.appOpen.connections.push_back(unit->onOpened.Connect([adUnit] { Send("AppOpenAd_onAdShowed", adUnit); }));
  // Loads the next ad straight away, so that a later return to the app can find one ready.
  s.appOpen.connections.push_back(unit->onClosed.Connect([unit](bool) { unit->Load(); }));
  s.appOpen.connections.push_back(
      unit->onPaid.Connect([](const AdPaid& paid) { Send("AppOpenAd_onPaidEvent", PaidPayload(paid)); }));
  unit->Load();
}

// ---- the class ----

void Method(const std::string& name, std::function<std::any(const Args&)> body) {
  JavaClasses::Register(AdmobBridge::kClass, name, [name, body = std::move(body)](const Args& args) {
    // Recorded before the body runs, so a call that then throws over a bad argument is still in
    // the list.
    Record(name, args);
    return body(args);
  });
}

// Initialising this constant registers the methods as a side effect. The bodies touch S() only
// when called, so no bridge state is created here.
const bool kRegistered = [] {
  (void)JavaRuntimeReady();
  Method("Init", [](const Args& args) -> std::any {
    auto& s = S();
    s.delayRefresh = Arg<bool>(args, 0, "Init");
    // At least one second, since both the refresh chain and the native retry wait this long and
    // would otherwise repeat without a pause. 0 and -5 both become 1.
    s.delayRefreshSeconds = std::max(1, Arg<int>(args, 1, "Init"));
    Network()->Initialize("", false, [] { Send("OnInit"); });
    return {};
  });
  Method("InitNativeAds", [](const Args& args) -> std::any {
    const auto units = Texts(args, 0, "InitNativeAds");
    (void)Texts(args, 1, "InitNativeAds");  // second units: this bridge loads from the first ones
    InitNatives(units);
    return {};
  });
  Method("IsNativeAdsReady", [](const Args& args) -> std::any {
    const int type = Arg<int>(args, 0, "IsNativeAdsReady");
    if (type < 0 || type > 1) return false;
    const auto& unit = S().natives[type].unit;
    return unit && unit->IsReady();
  });
  Method("ShowNativeAds", [](const Args& args) -> std::any {
    const int type = Arg<int>(args, 0, "ShowNativeAds");
    if (type < 0 || type > 1) return {};
    auto& slot = S().natives[type];
    // All the arguments are read before the assignment, so a bad one throws and leaves the old
    // view in place. The view is stored even if the slot has no unit.
    slot.view = {true,
                 Arg<int>(args, 1, "ShowNativeAds"),
                 Arg<int>(args, 2, "ShowNativeAds"),
                 Arg<int>(args, 3, "ShowNativeAds"),
                 Arg<int>(args, 4, "ShowNativeAds"),
                 Arg<std::string>(args, 5, "ShowNativeAds"),
                 Arg<std::string>(args, 6, "ShowNativeAds")};
    if (slot.unit) slot.unit->Show();
    ScheduleRefresh(type);
    return {};
  });
  Method("HideNativeAds", [](const Args& args) -> std::any {
    const int type = Arg<int>(args, 0, "HideNativeAds");
    if (type < 0 || type > 1) return {};
    auto& slot = S().natives[type];
    // Also ends the refresh chain, whose timer checks this flag when it next fires.
    slot.view.showing = false;
    if (slot.unit) slot.unit->Hide();
    return {};
  });
  Method("LoadRewardedInterstitial", [](const Args& args) -> std::any {
    const auto adUnit = Arg<std::string>(args, 0, "LoadRewardedInterstitial");
    // Showing takes no ad unit, so the one named in the latest load is what gets shown.
    S().currentRewardedInter = adUnit;
    RewardedInter(adUnit).unit->Load();
    return {};
  });
  Method("ShowRewardedInterstitial", [](const Args&) -> std::any {
    auto& s = S();
    auto it = s.rewardedInters.find(s.currentRewardedInter);
    // If no load was asked for since the start or a reset, the caller still gets an answer, in the
    // form of a failed show.
    if (it == s.rewardedInters.end())
      Send("RewardedInterstitial_onAdFailedToShow");
    else
      it->second.unit->Show();
    return {};
  });
  Method("InitAppOpenAd", [](const Args& args) -> std::any {
    InitAppOpen(Arg<std::string>(args, 0, "InitAppOpenAd"), std::max(0, Arg<int>(args, 1, "InitAppOpenAd")));
    return {};
  });
  Method("UpdateAppOpenAdsTime", [](const Args&) -> std::any {
    auto& s = S();
    // Starts the full wait again even if it had run out: with a delay of 90, a call at 200 blocks
    // the ad until 290.
    s.appOpenNext = Now() + s.appOpenDelay;
    return {};
  });
  Method("SetAppOpenAdsDisplayable", [](const Args& args) -> std::any {
    // The flag arrives as an int, and a bool would be refused as the wrong type.
    S().appOpenDisplayable = Arg<int>(args, 0, "SetAppOpenAdsDisplayable") != 0;
    return {};
  });
  return true;
}();

}  // namespace

bool AdmobBridge::Registered() { return kRegistered; }

// The live list: a later call may move its elements and a reset empties it. CallsOf() returns
// copies, which outlast both.
const std::vector<AdmobBridge::Call>& AdmobBridge::Calls() { return S().calls; }

std::vector<AdmobBridge::Call> AdmobBridge::CallsOf(const std::string& method) {
  std::vector<Call> out;
  for (const auto& call : S().calls)
    if (call.method == method) out.push_back(call);
  return out;
}

AdmobBridge::NativeView AdmobBridge::Native(int type) {
  return type == 0 || type == 1 ? S().natives[type].view : NativeView{};
}

// The slot owns the ad, so the pointer is good only until native ads are initialised again or the
// state is reset.
SimulatedAd* AdmobBridge::NativeAd(int type) { return type == 0 || type == 1 ? S().natives[type].unit.get() : nullptr; }

// Looks the unit up without creating it, so asking about one never loaded gives null and adds
// nothing.
SimulatedAd* AdmobBridge::RewardedInterstitial(const std::string& adUnit) {
  auto it = S().rewardedInters.find(adUnit);
  return it == S().rewardedInters.end() ? nullptr : it->second.unit.get();
}

SimulatedAd* AdmobBridge::AppOpen() { return S().appOpen.unit.get(); }

bool AdmobBridge::AppOpenDisplayable() { return S().appOpenDisplayable; }

void AdmobBridge::Flush() { TheWorker().Flush(); }

int AdmobBridge::Kept() { return TheWorker().Kept(); }

}  // namespace platform
