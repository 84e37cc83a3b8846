/*
 * Caches one wallet currency by name and forwards reads, changes and subscriptions to it. Each of
 * these goes through Currency(), which looks the currency up while the cache is empty and then
 * listens for the wallet's deletion. That signal drops the cached object, so the next access finds
 * the new one.
 */
#include "game/Cash.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "player/UserCurrency.h"

namespace game_detail {

// The hook captures this object, so a facade must outlive the hooks; WalletCurrency keeps its
// facade in a static for the whole run.
CurrencyFacade::CurrencyFacade(std::string name) : name_(std::move(name)) {
  // The wallet is a new object after an engine reset.
  platform::Application::AddResetHook([this] {
    OnUserCurrencyDeleted();
    reportedMissing_ = false;
  });
}

std::shared_ptr<zelko::Currency> CurrencyFacade::Currency() {
  if (currency_) return currency_;
  currency_ = zelko::UserCurrency::Get(name_);
  if (!currency_) {
    if (!reportedMissing_) platform::Log::Error("Can not find currency " + name_);
    reportedMissing_ = true;
    return nullptr;
  }
  reportedMissing_ = false;
  if (auto* wallet = zelko::UserCurrency::Ins()) onDelete_ = wallet->OnDelete.Connect([this] { OnUserCurrencyDeleted(); });
  return currency_;
}

double CurrencyFacade::Value() {
  auto c = Currency();
  return c ? c->Value() : 0;
}

bool CurrencyFacade::AddValue(double value, bool forceSave) {
  auto c = Currency();
  if (!c) return false;
  c->AddValue(value, forceSave, zelko::UnitApplyType::Single);
  return true;
}

void CurrencyFacade::SetValue(double value) {
  if (auto c = Currency()) c->SetValue(value);
}

void CurrencyFacade::Subscribe(zelko::IObserver* observer, bool first) {
  if (auto c = Currency()) c->Subscribe(observer, first);
}

void CurrencyFacade::Unsubscribe(zelko::IObserver* observer) {
  if (auto c = Currency()) c->Unsubscribe(observer);
}

void CurrencyFacade::OnUserCurrencyDeleted() {
  onDelete_.Disconnect();
  currency_.reset();
}

}  // namespace game_detail
