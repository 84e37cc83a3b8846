#pragma once
// Facades of the wallet currencies "Cash" (the winnings, and the leaderboard score) and "Coin". They
// hold no value of their own: every read and write goes to the wallet.
#include <memory>
#include <string>

#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "player/Currency.h"

namespace game_detail {

// The wallet's currency of one name, looked up on first use and dropped when the wallet is deleted.
class CurrencyFacade {
 public:
  explicit CurrencyFacade(std::string name);
  std::shared_ptr<zelko::Currency> Currency();
  double Value();
  // False when the wallet has no such currency: nothing was changed.
  bool AddValue(double value, bool forceSave);
  void SetValue(double value);
  void Subscribe(zelko::IObserver* observer, bool first);
  void Unsubscribe(zelko::IObserver* observer);
  void OnUserCurrencyDeleted();

 private:
  std::string name_;
  std::shared_ptr<zelko::Currency> currency_;
  platform::Connection onDelete_;
  // A missing currency is reported once, not on every read of the counter.
  bool reportedMissing_ = false;
};

// The static members of a facade over the currency named by `Self::kName`.
template <class Self>
class WalletCurrency {
 public:
  // None (logged once) when the wallet has no such currency; then Value is 0 and changes do nothing.
  static std::shared_ptr<zelko::Currency> Currency() { return Facade().Currency(); }
  static double Value() { return Facade().Value(); }
  // False when there was no currency to change.
  static bool AddValue(double value, bool forceSave) { return Facade().AddValue(value, forceSave); }
  static void SetValue(double value) { Facade().SetValue(value); }
  static void Subscribe(zelko::IObserver* observer, bool first) { Facade().Subscribe(observer, first); }
  static void Unsubscribe(zelko::IObserver* observer) { Facade().Unsubscribe(observer); }
  static void OnUserCurrencyDeleted() { Facade().OnUserCurrencyDeleted(); }

 private:
  static CurrencyFacade& Facade() {
    static CurrencyFacade facade(Self::kName);
    return facade;
  }
};

}  // namespace game_detail

class Cash : public game_detail::WalletCurrency<Cash> {
 public:
  static constexpr const char* kName = "Cash";
};

class Coin : public game_detail::WalletCurrency<Coin> {
 public:
  static constexpr const char* kName = "Coin";
};
