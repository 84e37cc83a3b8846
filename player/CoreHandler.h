#pragma once
// The core handler: login-day cycle, game-action bus and the periodic tick of the player data.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "core/util/Singleton.h"
#include "definitions/ActionDefinition.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/Currency.h"

namespace zelko {

class Shop;
class StatProgressGroupDetail;
class TickInterval;

class CoreHandler : public SingletonMono<CoreHandler> {
 public:
  // Added to the wait for the next day, so the pass runs once the day has surely begun.
  static constexpr float kGapLoginTime = 0.5f;
  static constexpr float kTickSeconds = 0.5f;

  // The factor by which the boot lowered the render resolution; 1 until it does. Native-ad views
  // divide screen coordinates by it.
  static float ScaleFactor;

  // What the core handler asks of the layers above the player data; each installs its part at start.
  // A part not installed does nothing.
  struct Services {
    std::function<void()> initTriggers;                                    // purchase-offer triggers
    std::function<void(const ActionData&, long)> onUserAction;            // purchase-offer triggers
    std::function<void(const LocationId&)> onEnterLocation;               // purchase-offer triggers
    std::function<void()> onFirstLoginDay;                                // analytics
    std::function<void()> sendCloudUpdates;                               // the cloud document
    std::function<bool()> allowCollect;                                   // the collect animation's switch
    // The last step of Init, in this order.
    std::function<void()> initQuestProgress;                              // the quest-progress drawer
    std::function<void()> initCollecting;                                 // the collect animation
    std::function<void()> checkInvitedByInviteLink;                       // invites
  };
  static Services& services();

  // Taken at each login pass; empty until the first.
  std::vector<std::shared_ptr<Shop>> refreshableShops;
  std::vector<std::shared_ptr<Currency>> growableCurrencies;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Wires the watchers once; called by the boot step before the first DoLogin.
  void Init();
  // One login pass, then the next one scheduled. Passes never overlap: one asked for while a pass runs
  // runs once after it (any number of such requests make one more pass), and its task ends with it.
  platform::Task<void> DoLogin();
  bool LoginRunning() const { return loginRunning_; }
  bool NextDayLoginPending() const { return nextDayLoginDT_.IsPending(); }

  // Raised by every DoAction.
  static platform::Event<const ActionData&>& OnGameActionEvent();
  // Raised at the end of every login pass, with whether a new day began.
  static platform::Event<bool>& OnLoginEvent();

  // The game-action bus: the quests, then the purchase-offer triggers, then OnGameActionEvent.
  static void DoAction(const ActionData& action, long value = 1);
  static void EnterLocation(const LocationId& location);
  static void ExitLocation(const LocationId& location);

  // What every login pass does with the player data, run from the profile's onLogin.
  static void UpdateLogin(bool newDay);

 private:
  platform::Task<void> RunLogins();
  platform::Task<void> LoginPass();
  void PrepareForNextDayLogin();
  void Tick();
  static void OnCurrencyUsed(Currency& currency, UnitApplyType applyType);
  static void UpdateUnlockCondition(int32_t statId);
  // The stat progress tracks follow their stats.
  using TrackPtr = std::shared_ptr<StatProgressGroupDetail>;
  static void ActiveUpdate(const TrackPtr& group);
  static void PremiumActiveUpdate(const TrackPtr& group);
  static void PassiveUpdate(const TrackPtr& group);
  static void PremiumPassiveUpdate(const TrackPtr& group);
  void Watch(int32_t statId, std::function<void()> handler);
  // Asynchronous work started by UpdateLogin: the running pass waits for it before it ends.
  static void Keep(platform::Task<void> work);

  platform::DelayedCalls delayed_;
  platform::DelayedCall nextDayLoginDT_;
  TickInterval* tick_ = nullptr;
  bool initialised_ = false;
  bool loginRunning_ = false;
  bool loginAgain_ = false;
  bool loggedIn_ = false;  // a pass has ended: resuming re-arms the next-day call
  std::vector<platform::TaskCompletionSource<void>> loginWaiters_;
  std::vector<platform::Task<void>> loginWork_;
  platform::Connection currencyUsed_;
  platform::Connection profileLogin_;
  int watchCount_ = 0;
};

}  // namespace zelko
