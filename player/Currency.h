#pragma once
// One currency of the player's wallet: a protected balance clamped to [0, the definition's maximum],
// the change events and analytics of every AddValue, and the refill over time towards a cap for a
// currency whose definition grows over time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/util/ObserverProvider.h"
#include "core/util/Record.h"
#include "core/util/SafeValue.h"
#include "definitions/Currency.h"
#include "platform/Task.h"
#include "player/BaseUserData.h"
#include "player/SynchronizableTime.h"

namespace zelko {

// Passed through by currency and inventory changes to their events: bulk reward grants use Bundle.
enum class UnitApplyType : int32_t { Single = 0, Bundle = 1 };

class UserCurrency;

class Currency : public std::enable_shared_from_this<Currency> {
 public:
  // Saved.
  int32_t id = 0;
  std::string name;
  SafeDouble safeValue = SafeDouble(0);
  double lastValue = 0;
  // None only in saves that predate it; UpdateLogin makes it then.
  std::optional<SynchronizableTime> growTime;

  // In memory only.
  bool updatingGrowValue = false;
  double modifier = 0;
  double currentValue = 0;

  // For loading.
  Currency() = default;
  explicit Currency(const CurrencyDefinition& definition);
  virtual ~Currency() = default;

  virtual std::string ToString() const { return name; }
  virtual double Value() const { return safeValue.Value(); }
  virtual double LastValue() const { return lastValue; }
  virtual double Modifier() const { return modifier; }
  // Clamps, stores, marks the wallet dirty and notifies the currency's scope; no event, no analytics,
  // no save. NaN is refused (logged).
  virtual void SetValue(double value);
  // Adds a signed amount, clamped to [0, MaxValue]; 0 does nothing and NaN is refused (logged). Then
  // restarts the refill clock when a payment took the balance below the cap, marks the wallet dirty
  // and notifies the scope, raises OnCurrencyUsed / OnCurrencyAdded with the change actually made and
  // reports it to analytics, and with `forceSave` writes the wallet now.
  virtual void AddValue(double value, bool forceSave = true, UnitApplyType applyType = UnitApplyType::Single);
  virtual std::string ValueString() const;

  // The definition with this id, looked up until found. A currency whose definition was removed keeps
  // its balance; it then has no icon, no refill and the default maximum.
  std::shared_ptr<CurrencyDefinition> Definition();
  int32_t Id() const { return id; }
  // The definition's name; the stored name without a definition.
  std::string Name();
  SpriteRef Icon();
  double MaxValue();
  bool GrowOverTime();
  int32_t GrowMaxValue();
  // Seconds from now (device clock) to the next refill step; negative when due.
  double LastSeconds() const;
  bool NewValueChanged() const { return newValueChanged_; }
  void set_NewValueChanged(bool value) { newValueChanged_ = value; }

  // Observers of the wallet under this currency's scope (the stored name); notified at once.
  void Subscribe(IObserver* observer, bool first = false);
  void Unsubscribe(IObserver* observer);
  HandlerKey Subscribe(BaseUserData::Handler handler);
  void Unsubscribe(HandlerKey key);

  // Makes a missing refill clock, then starts fetching its time (from the server with server dates on).
  void UpdateLogin();

  // Analytics of a change, made after its events: the amount (negative for a spend) and the currency's
  // name. The tracking services sit above the player data and fill these at start
  // (tracking/PlayerReports.cpp); until then nothing is reported.
  struct Reports {
    std::function<void(long long value, const std::string& currency)> spent;
    std::function<void(long long value, const std::string& currency)> earned;
  };
  static void SetReports(Reports reports);
  // One refill check; runs on by itself (the tick does not await it).
  platform::Task<void> UpdateGrow();

  // A save from before the refill clock has no "growTime".
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("safeValue", safeValue);
    v("lastValue", lastValue);
    v("growTime", growTime, json_io::OmitNone{});
  }

 private:
  platform::Task<void> RestartGrowClock();
  static UserCurrency* Wallet();
  void DirtyAndNotify();

  std::shared_ptr<CurrencyDefinition> _definition;
  bool newValueChanged_ = false;
};

ZELKO_JSON(Currency)

}  // namespace zelko
