/*
 * Drives the login cycle of the player data, keeps unlocks and progress tracks in step with the
 * stats, and passes game actions on to quests and listeners. Init connects the stat watchers and
 * ties the profile's login event to UpdateLogin, so it has to run before the first DoLogin.
 * DoLogin starts RunLogins, which repeats LoginPass while new requests arrive. A pass updates the
 * profile, whose event leads to UpdateLogin, then waits for the tasks that Keep put in loginWork_
 * and arms the timer for the next day.
 */
#include "player/CoreHandler.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "core/config/GlobalConfig.h"
#include "core/util/TickInterval.h"
#include "definitions/FeatureConfig.h"
#include "definitions/LayerAsset.h"
#include "definitions/LayerHelper.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UnlockContentAsset.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "player/SynchronizableTime.h"
#include "player/UserArena.h"
#include "player/GrantJournal.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserGatcha.h"
#include "player/UserInventory.h"
#include "player/UserOnlineReward.h"
#include "player/UserProgress.h"
#include "player/UserQuest.h"
#include "player/UserShop.h"
#include "player/UserStore.h"

namespace zelko {

float CoreHandler::ScaleFactor = 1;

// Built on first use, so a part can be installed during static initialisation whatever the order
// of the source files. The two events below work the same way, but the reset hook at the end
// clears only the events.
CoreHandler::Services& CoreHandler::services() {
  static Services s;
  return s;
}

platform::Event<const ActionData&>& CoreHandler::OnGameActionEvent() {
  static platform::Event<const ActionData&> event;
  return event;
}

platform::Event<bool>& CoreHandler::OnLoginEvent() {
  static platform::Event<bool> event;
  return event;
}

namespace {
bool StoreRemoteData() {
  auto* config = GlobalConfig::Ins();
  return config && config->StoreRemoteData();
}

void LogFailure(const char* what, const std::exception_ptr& error) {
  platform::Log::Error(std::string(what) + " failed: " + platform::detail::DescribeException(error));
}
}  // namespace

// --- lifecycle ---

void CoreHandler::Awake() {
  SingletonMono<CoreHandler>::Awake();
  delayed_.Bind(this);
  if (auto& init = services().initTriggers) init();
  tick_ = gameObject()->GetComponent<TickInterval>();
  if (!tick_) tick_ = gameObject()->AddComponent<TickInterval>();
  tick_->interval = kTickSeconds;
  tick_->onTick = [this] { Tick(); };
}

void CoreHandler::OnDestroy() {
  // The pending timer and the tick both captured this, so they are cut before the base class lets
  // the handler go. The stat watchers stay subscribed, as they hold no pointer to it.
  nextDayLoginDT_.Cancel();
  if (tick_) tick_->onTick = [] {};
  currencyUsed_.Disconnect();
  profileLogin_.Disconnect();
  SingletonMono<CoreHandler>::OnDestroy();
}

void CoreHandler::OnApplicationPause(bool paused) {
  if (paused) {
    nextDayLoginDT_.Cancel();
    nextDayLoginDT_ = {};
    return;
  }
  // Before the first pass the boot step's pass is still to come.
  if (!loggedIn_) return;
  // Zero or less means the next day came during the pause. With 120 seconds left, the timer is
  // armed again for 120.5 seconds.
  if (UserData::SecondsForNextDay() <= 0)
    DoLogin().Forget();
  else
    PrepareForNextDayLogin();
}

// --- watchers ---

void CoreHandler::Watch(int32_t statId, std::function<void()> handler) {
  auto* profile = UserData::Ins();
  if (!profile) return;
  const std::string scope = std::to_string(statId);
  // The handlers hold no handler object, so they may outlive it; a stable key keeps a later handler's
  // Init from adding them twice.
  static const char kWatchKey = 0;
  // The key is the call's position: the third Watch gets number 2. A later handler meets the same
  // keys only if Init registers its watchers in the same order.
  const HandlerKey key(&kWatchKey, static_cast<uint64_t>(watchCount_++));
  profile->Subscribe(scope, key, [handler = std::move(handler)](BaseUserData*) { handler(); }, true);
}

void CoreHandler::Init() {
  if (initialised_) return;
  // Set before the work begins, so a second call, even one made from a hook below, does nothing.
  initialised_ = true;
  if (auto* wallet = UserCurrency::Ins())
    currencyUsed_ = wallet->OnCurrencyUsed.Connect(&CoreHandler::OnCurrencyUsed);
  if (auto* profile = UserData::Ins()) profileLogin_ = profile->onLogin.Connect(&CoreHandler::UpdateLogin);

  if (auto* layers = LayerAsset::Ins())
    for (const auto& group : layers->Groups())
      if (group) {
        const int32_t statId = group->statId;
        Watch(statId, [statId] { LayerHelper::UpdateActiveLayer(statId); });
      }
  if (auto* unlocks = UnlockContentAsset::Ins())
    for (const int32_t statId : unlocks->StatIds()) Watch(statId, [statId] { UpdateUnlockCondition(statId); });

  if (auto* tracks = StatProgressAsset::Ins())
    for (const auto& group : tracks->groups) {
      if (!group) continue;
      const bool premium = group->premiumStatId != -1;
      // A passive track watches the progress stat and derives the level from it; an active one
      // watches the stat its levels are compared with. The lambdas share ownership of the group,
      // so it lives as long as they do.
      switch (group->type) {
        case StatProgressType::Passive:
          Watch(group->progressId, [group] { PassiveUpdate(group); });
          if (premium) Watch(group->premiumStatId, [group] { PremiumPassiveUpdate(group); });
          break;
        case StatProgressType::Active:
          Watch(group->statId, [group] { ActiveUpdate(group); });
          if (premium) Watch(group->premiumStatId, [group] { PremiumActiveUpdate(group); });
          break;
        default:
          break;
      }
    }

  auto& hooks = services();
  if (hooks.initQuestProgress) hooks.initQuestProgress();
  if (hooks.initCollecting) hooks.initCollecting();
  if (hooks.checkInvitedByInviteLink) hooks.checkInvitedByInviteLink();

  // Grants a stop of the app left half done, now that the player's data (cloud copy included) is in.
  GrantJournal::ApplyOpen();
}

// Applies the conditions on one stat first to locked features, then to items. A requirement is met
// at equality: with requireValue 5, a stat of 5 unlocks and 4 does not.
void CoreHandler::UpdateUnlockCondition(int32_t statId) {
  auto* unlocks = UnlockContentAsset::Ins();
  if (!unlocks) return;
  const auto conditions = unlocks->FindConditions(statId);
  if (conditions.empty()) return;
  const int64_t value = UserData::Stat(statId).AsInt();

  if (auto* profile = UserData::Ins())
    for (const auto& feature : profile->Features()) {
      if (!feature || !feature->Locked()) continue;
      const auto config = feature->Config();
      if (!config) continue;
      for (const auto& condition : conditions)
        if (condition && condition->id == config->unlockConditionId) {
          if (value >= condition->requireValue) feature->Unlock();
          // The first condition with the feature's id settles it, met or not.
          break;
        }
    }

  auto* inventory = UserInventory::Ins();
  if (!inventory) return;
  UserInventory::ItemList unlocked;
  for (const auto& condition : conditions) {
    if (!condition || value < condition->requireValue) continue;
    const auto items = inventory->UnlockItems(condition);
    unlocked.insert(unlocked.end(), items.begin(), items.end());
  }
  // One event carries the items of all the conditions met.
  if (!unlocked.empty()) inventory->onItemsUnlocked.Invoke(unlocked);
}

// --- stat progress tracks ---

namespace {
int32_t StatInt(int32_t statId) { return UserData::Stat(statId).AsInt(); }

// The levels of `group` that `keep` accepts, in list order.
template <class Keep>
std::vector<std::shared_ptr<ProgressDetail>> Levels(const StatProgressGroupDetail& group, Keep keep) {
  std::vector<std::shared_ptr<ProgressDetail>> out;
  for (const auto& level : group.progresses)
    if (level && keep(*level)) out.push_back(level);
  return out;
}
}  // namespace

void CoreHandler::ActiveUpdate(const TrackPtr& group) {
  auto* progress = UserProgress::Ins();
  if (!progress) return;
  if (const auto level = group->FindByRequireValue(StatInt(group->statId))) progress->UnlockProgress(group->id, level);
}

// Premium counts as owned only when its stat is exactly 1. If UnlockPremium returns true, the
// levels already reached are unlocked in one call: with levels requiring 10, 20 and 30 and a stat
// of 20, the first two.
void CoreHandler::PremiumActiveUpdate(const TrackPtr& group) {
  auto* progress = UserProgress::Ins();
  if (!progress || StatInt(group->premiumStatId) != 1 || !progress->UnlockPremium(group->id)) return;
  const int32_t value = StatInt(group->statId);
  progress->UnlockProgresses(
      group->id, Levels(*group, [value](const ProgressDetail& l) { return l.requireValue <= value; }), true);
}

// Setting a stat notifies its scope, so a change of the progress stat runs this again at once: a large
// gain climbs one level per run.
void CoreHandler::PassiveUpdate(const TrackPtr& group) {
  auto* progress = UserProgress::Ins();
  if (!progress) return;
  const int32_t level = StatInt(group->statId);
  const int32_t amount = StatInt(group->progressId);
  // On an accumulating track the progress is a running total that levels do not use up, and the
  // level is made to match the record found for it. Without a record both stats stay as they are.
  if (group->accumulatable) {
    if (const auto record = group->FindByRequireValue(amount)) {
      if (level < record->statValue) {
        UserData::SetStat(group->statId, record->statValue);
      } else if (level > record->statValue) {
        // A level no record stands for drops to the one the progress reaches.
        const auto current = group->FindByStatValue(level);
        // Take level 2 at 100 and level 3 at 250, with progress 120 and level 3. If level 3 is
        // downgradable the level drops to 2; otherwise it stays and the progress is lifted to 250.
        if (!current || current->downgradable)
          UserData::SetStat(group->statId, record->statValue);
        else
          UserData::SetStat(group->progressId, current->requireValue);
      }
      progress->UnlockProgress(group->id, record);
    }
  } else if (const auto next = group->FindByStatValue(level + 1); next && amount > next->requireValue) {
    // On this kind of track a level uses up its requirement. The level is written before the
    // progress because writing the progress re-enters this method, which must then read the new
    // level.
    UserData::SetStat(group->statId, level + 1);
    // The level reached becomes claimable, as on an accumulating track.
    progress->UnlockProgress(group->id, next);
    // From level 1 with 250 progress and 100 required for level 2, this leaves 150. If level 3
    // requires 120, the nested run sets level 3 and leaves 30.
    UserData::SetStat(group->progressId, amount - next->requireValue);
  }
  if (const auto linked = group->LinkedGroup()) ActiveUpdate(linked);
}

// The track and its linked track are handled independently, so a false from UnlockPremium for the
// first does not hold back the second. Own levels are chosen by statValue against the level,
// linked ones by requireValue against the progress.
void CoreHandler::PremiumPassiveUpdate(const TrackPtr& group) {
  auto* progress = UserProgress::Ins();
  if (!progress || StatInt(group->premiumStatId) != 1) return;
  if (progress->UnlockPremium(group->id)) {
    const int32_t level = StatInt(group->statId);
    progress->UnlockProgresses(
        group->id, Levels(*group, [level](const ProgressDetail& l) { return l.statValue <= level; }), true);
  }
  const auto linked = group->LinkedGroup();
  if (linked && progress->UnlockPremium(linked->id)) {
    const int32_t amount = StatInt(group->progressId);
    progress->UnlockProgresses(
        linked->id, Levels(*linked, [amount](const ProgressDetail& l) { return l.requireValue <= amount; }), true);
  }
}

// --- login passes ---

platform::Task<void> CoreHandler::DoLogin() {
  // The waiter's task is completed by the extra round that loginAgain_ asks for, not by the pass
  // under way.
  if (loginRunning_) {
    loginAgain_ = true;
    platform::TaskCompletionSource<void> waiter;
    loginWaiters_.push_back(waiter);
    return waiter.Task();
  }
  // The passes are the handler's, not the asking routine's: a boot step that goes while they wait on
  // the server must not end them halfway. The handle kept is the one the caller awaits.
  platform::Task<void> passes = RunLogins();
  platform::Task<void> kept = passes;
  passes.Forget();
  return kept;
}

platform::Task<void> CoreHandler::RunLogins() {
  platform::Ref<CoreHandler> self(this);
  // Cleared however the passes end: done, failed, or dropped on a wait that can never end.
  struct Running {
    platform::Ref<CoreHandler> core;
    ~Running() {
      if (CoreHandler* c = core.get()) c->loginRunning_ = false;
    }
  } running{self};
  loginRunning_ = true;
  std::exception_ptr firstError;
  bool first = true;
  do {
    // Cleared before the pass so that a request made during it counts. If two callers ask during
    // the first pass, the loop runs once more and that one pass completes both.
    loginAgain_ = false;
    // Those who asked while the previous pass ran are served by this one.
    auto waiters = std::move(loginWaiters_);
    loginWaiters_.clear();
    std::exception_ptr error;
    try {
      co_await LoginPass();
    } catch (...) {
      error = std::current_exception();
    }
    if (!self.get()) {
      // The handler went while the pass waited: nothing more may touch it.
      for (auto& w : waiters) w.TrySetResult();
      co_return;
    }
    // loginRunning_ is still true here, so a caller that asks again as its task completes joins
    // this loop instead of starting a second one.
    for (auto& w : waiters) error ? (void)w.TrySetException(error) : (void)w.TrySetResult();
    if (first) firstError = error;
    else if (error) LogFailure("The login pass", error);
    first = false;
  } while (loginAgain_);
  // Thrown after the loop, so a failed first pass does not cost the queued callers theirs. The
  // first caller's task therefore ends only when the extra passes have run.
  if (firstError) std::rethrow_exception(firstError);
}

platform::Task<void> CoreHandler::LoginPass() {
  platform::Ref<CoreHandler> self(this);
  co_await SynchronizableTime::CacheTimes(UserData::UserId());
  if (!self.get()) co_return;
  auto* profile = UserData::Ins();
  if (!profile) co_return;
  co_await profile->UpdateLogin();
  if (!self.get()) co_return;
  // The new-day resets end before the pass does, so the next pass never meets them half done.
  while (!loginWork_.empty()) {
    // Taken out as a batch because awaited work may add to loginWork_ through Keep, which would
    // invalidate a loop over the same vector. The next round picks up the additions.
    auto work = std::move(loginWork_);
    loginWork_.clear();
    for (auto& task : work) {
      try {
        co_await task;
      } catch (...) {
        LogFailure("A login update", std::current_exception());
      }
      if (!self.get()) co_return;
    }
  }
  PrepareForNextDayLogin();
  loggedIn_ = true;
  if (auto* config = GlobalConfig::Ins(); config && config->VerboseLog())
    platform::Log::Info("Login " + UserData::ProfileId() + " - " + UserData::UserId());
}

void CoreHandler::Keep(platform::Task<void> work) {
  if (work.IsCompleted()) {
    if (work.IsFaulted()) LogFailure("A login update", work.Exception());
    return;
  }
  // Without a running pass nothing would drain loginWork_, so the task is left to run on its own.
  CoreHandler* core = instance.get();
  if (core && core->loginRunning_)
    core->loginWork_.push_back(std::move(work));
  else
    work.Forget();
}

// Does not wait for the new-day tasks: they go to Keep, and LoginPass awaits them once the
// profile's update has returned.
void CoreHandler::UpdateLogin(bool newDay) {
  if (auto* wallet = UserCurrency::Ins()) wallet->UpdateLogin();
  if (auto* shops = UserShop::Ins()) shops->UpdateLogin();
  if (newDay) {
    if (auto* arena = UserArena::Ins()) Keep(arena->UpdateSeason());
    if (auto* online = UserOnlineReward::Ins()) Keep(online->UpdateNewDayLogin());
    if (auto* store = UserStore::Ins()) store->UpdateNewDayLogin();
    // The login-day action is handed over as a callback, so it is raised when the quest reset
    // calls it, not here.
    if (auto* quests = UserQuest::Ins())
      Keep(quests->UpdateNewDayLogin([] { DoAction(ActionDefinition::LoginDayAction(), 1); }));
    if (auto* gatcha = UserGatcha::Ins()) gatcha->UpdateNewDayLogin();
    if (auto& report = services().onFirstLoginDay) report();
  } else {
    if (auto* online = UserOnlineReward::Ins()) online->UpdateLogin();
    if (auto* store = UserStore::Ins()) store->UpdateLogin();
    if (auto* quests = UserQuest::Ins()) quests->UpdateLogin();
  }
  if (StoreRemoteData()) {
    if (auto* shops = UserShop::Ins()) shops->CorrectSyncShops();
    if (auto* store = UserStore::Ins()) store->CorrectSyncStores();
  }
  if (CoreHandler* core = instance.get()) {
    if (auto* wallet = UserCurrency::Ins()) core->growableCurrencies = wallet->GrowableCurrencies();
    core->refreshableShops.clear();
    if (auto* shops = UserShop::Ins())
      for (const auto& shop : shops->Shops())
        if (shop && shop->RefreshEnabled()) core->refreshableShops.push_back(shop);
  }
  // Raised after the lists are retaken, so listeners see the new ones. Resets handed to Keep may
  // still be running.
  OnLoginEvent().Invoke(newDay);
}

void CoreHandler::PrepareForNextDayLogin() {
  // Cancelling first keeps a single timer pending. With 3600 seconds left, the login comes after
  // 3600.5 seconds.
  nextDayLoginDT_.Cancel();
  nextDayLoginDT_ = delayed_.DelayRealtime(UserData::SecondsForNextDay() + kGapLoginTime, [this] {
    nextDayLoginDT_ = {};
    DoLogin().Forget();
  });
}

// --- tick and bus ---

void CoreHandler::Tick() {
  // Copies: a refresh or a refill may start a login pass that retakes the lists.
  const auto shops = refreshableShops;
  for (const auto& shop : shops)
    if (shop && shop->CanRefresh()) shop->DoRefreshAsync(false).Forget();
  const auto currencies = growableCurrencies;
  for (const auto& currency : currencies)
    if (currency) currency->UpdateGrow().Forget();
  if (StoreRemoteData())
    if (auto& send = services().sendCloudUpdates) send();
}

void CoreHandler::OnCurrencyUsed(Currency& currency, UnitApplyType) {
  // Spending gives a negative modifier, hence the absolute value. It is capped before the cast
  // because converting an out-of-range double to int32_t is undefined: -250.7 counts as 250, -5e9
  // as 2147483647.
  const double change = std::fabs(currency.Modifier());
  const double capped = std::fmin(change, static_cast<double>(std::numeric_limits<int32_t>::max()));
  DoAction(ActionDefinition::UseCurrencyAction(CurrencyId(currency.Id())), static_cast<long>(static_cast<int32_t>(capped)));
}

void CoreHandler::DoAction(const ActionData& action, long value) {
  UserQuest::DoAction(action, value);
  if (auto& triggers = services().onUserAction) triggers(action, value);
  // Listeners get the action without its value.
  OnGameActionEvent().Invoke(action);
}

void CoreHandler::EnterLocation(const LocationId& location) {
  if (auto& triggers = services().onEnterLocation) triggers(location);
}

void CoreHandler::ExitLocation(const LocationId&) {}

namespace {
// The constant exists so that its initialiser registers the hook at program load. The scale and
// the event lists are static and would otherwise carry over past a reset.
const bool resetHooked = [] {
  platform::Application::AddResetHook([] {
    CoreHandler::ScaleFactor = 1;
    CoreHandler::OnGameActionEvent().Clear();
    CoreHandler::OnLoginEvent().Clear();
  });
  return true;
}();
}  // namespace

}  // namespace zelko
