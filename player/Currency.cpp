/*
 * Holds one currency's balance and refills it over time up to a limit. AddValue is the path for
 * earning and spending: it clamps the result, records the real change in modifier, and tells the
 * wallet and the reports. SetValue writes a balance without those earning and spending events.
 * When AddValue takes the balance below growMaxValue, RestartGrowClock sets growTime and
 * UpdateGrow later adds what is due; updatingGrowValue keeps UpdateGrow out while either one
 * waits. Observers are reached through the wallet, under the record's name.
 */
#include "player/Currency.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"

namespace zelko {

using platform::Calendar;

namespace {

const double kDefaultMaxValue = CurrencyDefinition().maxValue;

// The analytics value of a change: truncated toward zero, saturated.
long long ToLong(double v) {
  if (std::isnan(v)) return 0;
  // Converting a double outside the range of long long is undefined. The limit, 2^63, is about
  // 9.22e18, so values from 9.2e18 up already become the maximum.
  if (v >= 9.2e18) return std::numeric_limits<long long>::max();
  if (v <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(v);
}

Currency::Reports& ReportsSlot() {
  static Currency::Reports reports;
  return reports;
}

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

Currency::Currency(const CurrencyDefinition& definition)
    : id(definition.id),
      name(definition.name),
      safeValue(static_cast<double>(definition.initialValue)),
      lastValue(definition.initialValue),
      growTime(SynchronizableTime(definition.id)) {}

void Currency::SetReports(Reports reports) { ReportsSlot() = std::move(reports); }

UserCurrency* Currency::Wallet() { return UserCurrency::Ins(); }

void Currency::DirtyAndNotify() {
  if (UserCurrency* wallet = Wallet()) wallet->DirtyAndNotify(name);
}

std::shared_ptr<CurrencyDefinition> Currency::Definition() {
  // A failed lookup stays null and is tried again on the next call; meanwhile the accessors below
  // use their fallbacks.
  if (!_definition) _definition = GameDefinitionAsset::Ins()->FindCurrency(id);
  return _definition;
}

std::string Currency::Name() {
  const auto def = Definition();
  return def ? def->name : name;
}

SpriteRef Currency::Icon() {
  const auto def = Definition();
  return def ? def->icon : SpriteRef();
}

double Currency::MaxValue() {
  const auto def = Definition();
  return def ? def->maxValue : kDefaultMaxValue;
}

bool Currency::GrowOverTime() {
  const auto def = Definition();
  return def && def->growOverTime;
}

int32_t Currency::GrowMaxValue() {
  const auto def = Definition();
  return def ? def->growMaxValue : 0;
}

double Currency::LastSeconds() const {
  if (!growTime) return 0;
  // Positive while the due time lies ahead, negative once it has passed.
  return (growTime->LocalTime() - Calendar::Now()).TotalSeconds();
}

std::string Currency::ValueString() const { return platform::Culture::ToString(Value()); }

void Currency::SetValue(double value) {
  // The clamp below would turn NaN into 0 and wipe the balance: comparisons with NaN are false, so
  // std::max keeps its first argument.
  if (std::isnan(value)) {
    platform::Log::Error("Currency " + name + ": SetValue(NaN) refused; the balance stays " + ValueString());
    return;
  }
  const double next = std::max(0.0, std::min(value, MaxValue()));
  lastValue = currentValue = next;
  safeValue.SetValue(next);
  modifier = 0;
  DirtyAndNotify();
}

void Currency::AddValue(double value, bool forceSave, UnitApplyType applyType) {
  if (value == 0) return;
  if (std::isnan(value)) {
    platform::Log::Error("Currency " + name + ": AddValue(NaN) refused; the balance stays " + ValueString());
    return;
  }
  lastValue = Value();
  const double next = std::max(0.0, std::min(lastValue + value, MaxValue()));
  safeValue.SetValue(next);
  newValueChanged_ = true;
  // The change after clamping, not the amount asked for: adding 25 to 90 with a maximum of 100
  // gives 10. When it is 0, no earning or spending is announced.
  modifier = next - lastValue;
  currentValue = next;

  // Compares lastValue with currentValue, so both must be written by now.
  RestartGrowClock().Forget();

  UserCurrency* wallet = Wallet();
  if (wallet) wallet->DirtyAndNotify(name);
  if (modifier < 0) {
    if (wallet) wallet->NotifyCurrencyUsed(*this, applyType);
    // The amount keeps its sign: spending 30 reports -30.
    if (const auto& spent = ReportsSlot().spent) spent(ToLong(modifier), name);
  } else if (modifier > 0) {
    if (wallet) wallet->NotifCurrencyAdded(*this, applyType);
    if (const auto& earned = ReportsSlot().earned) earned(ToLong(modifier), name);
  }
  if (forceSave && wallet) wallet->Save();
}

platform::Task<void> Currency::RestartGrowClock() {
  const auto def = Definition();
  if (!def || !def->growOverTime) co_return;
  // Only a downward crossing of the limit starts the clock. With a limit of 30, going from 30 to
  // 25 starts it, while 25 to 20 leaves the running wait alone.
  if (!(lastValue >= def->growMaxValue && currentValue < def->growMaxValue)) co_return;
  if (!growTime) growTime = SynchronizableTime(id);
  // The record must outlive the server's answer.
  const auto self = weak_from_this().lock();
  updatingGrowValue = true;
  std::exception_ptr failed;
  try {
    co_await growTime->UpdateTimeBySecond(UserData::UserId(), def->growPeriod);
  } catch (...) {
    failed = std::current_exception();
  }
  updatingGrowValue = false;
  if (failed) {
    platform::Log::Warning("Currency " + name + ": the refill clock could not be restarted: " + Describe(failed));
    co_return;
  }
  DirtyAndNotify();
}

platform::Task<void> Currency::UpdateGrow() {
  const auto def = Definition();
  if (!def || !def->growOverTime) co_return;
  const double cap = def->growMaxValue;
  if (!growTime) growTime = SynchronizableTime(id);
  if (updatingGrowValue || currentValue >= cap || growTime->LocalTime() > Calendar::Now()) co_return;

  const auto self = weak_from_this().lock();
  const double period = def->growPeriod;
  updatingGrowValue = true;
  currentValue = Value();
  std::exception_ptr failed;
  if (currentValue < cap) {
    try {
      const auto due = co_await growTime->GetTime(UserData::UserId());
      const double elapsed = (Calendar::Now() - due).TotalSeconds();
      if (elapsed > period && period > 0) {
        const double steps = std::floor(elapsed / period);
        SetValue(std::min(currentValue + steps, cap));
        if (Value() < cap) {
          auto rest = static_cast<int32_t>(std::fmod(elapsed, period));
          if (rest == 0) rest = static_cast<int32_t>(period);
          co_await growTime->UpdateTimeBySecond(UserData::UserId(), rest);
        }
      } else if (elapsed > 0) {
        // SetValue, not AddValue, so a refill is not announced as earned. At the limit the clock
        // is left alone until spending takes the balance below it and RestartGrowClock runs.
        SetValue(std::min(currentValue + 1, cap));
        if (Value() < cap) co_await growTime->UpdateTimeBySecond(UserData::UserId(), static_cast<int32_t>(period));
      }
    } catch (...) {
      failed = std::current_exception();
    }
  }
  updatingGrowValue = false;
  if (failed) platform::Log::Warning("Currency " + name + ": a refill step failed: " + Describe(failed));
  DirtyAndNotify();
}

void Currency::UpdateLogin() {
  if (!growTime) growTime = SynchronizableTime(id);
  // Fetched for its side effect (the server's time cached); a failure is logged by the task. The
  // record is kept alive until the answer when it is shared, as the wallet's records are.
  const auto fetch = [](std::shared_ptr<Currency> keep, Currency* self) -> platform::Task<void> {
    // Both pointers are parameters because a coroutine copies its parameters into its frame, while
    // captures would live in the lambda object, which is gone once UpdateLogin returns.
    co_await self->growTime->GetTime(UserData::UserId());
  };
  fetch(weak_from_this().lock(), this).Forget();
}

void Currency::Subscribe(IObserver* observer, bool first) {
  if (UserCurrency* wallet = Wallet()) wallet->Subscribe(observer, first, std::vector<std::string>{name});
}

void Currency::Unsubscribe(IObserver* observer) {
  if (UserCurrency* wallet = Wallet()) wallet->Unsubscribe(observer);
}

// Gives an empty key when there is no wallet; otherwise the key is what the matching Unsubscribe
// needs.
HandlerKey Currency::Subscribe(BaseUserData::Handler handler) {
  if (UserCurrency* wallet = Wallet()) return wallet->Subscribe(name, std::move(handler));
  return HandlerKey();
}

void Currency::Unsubscribe(HandlerKey key) {
  if (UserCurrency* wallet = Wallet()) wallet->Unsubscribe(name, key);
}

ZELKO_JSON_DEFINE(Currency)

}  // namespace zelko
