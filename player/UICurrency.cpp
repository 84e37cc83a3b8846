/*
 * Draws one currency's balance, icon and refill countdown, and redraws when the wallet notifies
 * it. Enabling draws once and subscribes, disabling unsubscribes, and a gain that an animation
 * will show is skipped in between. The currency is looked up anew for each use and not held, so a
 * record missing from the wallet is met wherever it is needed.
 */
#include "player/UICurrency.h"

#include <algorithm>

#include "core/util/NumberExt.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/Log.h"
#include "player/CoreHandler.h"
#include "player/UserCurrency.h"

namespace zelko {

namespace {
// The collect animation's switch: on while the widgets are not there to say otherwise.
bool AllowCollect() {
  const auto& allow = CoreHandler::services().allowCollect;
  return !allow || allow();
}
}  // namespace

std::shared_ptr<Currency> UICurrency::Currency() const { return UserCurrency::Get(currencyId.id); }

// Without a currency record nothing is subscribed, so one that appears later is not noticed before
// the next enabling.
void UICurrency::OnEnable() {
  UpdateUI();
  if (const auto currency = Currency()) {
    subscribed_ = true;
    currency->Subscribe(this, true);
  }
}

void UICurrency::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  // UserCurrency::Ins is none once the app is quitting; the wallet then goes with its registry.
  if (UserCurrency* wallet = UserCurrency::Ins()) wallet->Unsubscribe(this);
}

void UICurrency::OnNotify(IObservable*, const std::vector<std::string>&) {
  const auto currency = Currency();
  // Only gains are held back: a modifier of zero or below, as after spending, redraws at once even
  // while the animation listens.
  if (AllowCollect() && collectHandlerListening_ && currency && currency->Modifier() > 0) return;
  UpdateUI();
}

void UICurrency::ShowValue(double value) {
  if (auto* text = valueText.get()) text->set_text(NumberExt::ToShortString(value, digit, 0));
}

void UICurrency::UpdateUI() {
  const auto currency = Currency();
  if (!currency) {
    // Logged once per counter, as UpdateUI can run often.
    if (!reportedMissing_)
      platform::Log::Error("UICurrency: the wallet has no currency with id " + std::to_string(currencyId.id));
    reportedMissing_ = true;
    return;
  }
  const double balance = currency->Value();
  if (auto* image = icon.get()) image->set_sprite(currency->Icon().name);
  ShowValue(balance);
  if (auto* countdown = growCountdown.get()) {
    // At or above the maximum nothing refills, so the countdown is hidden and not started.
    const bool show = currency->GrowOverTime() && balance < currency->GrowMaxValue();
    if (auto* object = countdown->gameObject()) object->SetActive(show);
    if (show) countdown->StartWithDuration(static_cast<float>(currency->LastSeconds()));
  }
}

void UICurrency::ShowLastValue() {
  if (const auto currency = Currency()) ShowValue(currency->LastValue());
}

// The percent is a fraction: from 100 with a modifier of 50, 0.5 shows 125 and 1 shows 150.
void UICurrency::ShowLastValueWithPercent(float percent) {
  if (const auto currency = Currency())
    ShowValue(std::max(0.0, currency->LastValue() + currency->Modifier() * static_cast<double>(percent)));
}

void UICurrency::OnValidate() {
  const auto def = GameDefinitionAsset::Ins()->FindCurrency(currencyId.id);
  if (!def) return;
  if (auto* object = gameObject()) object->set_name("UICurrency - " + def->name);
  if (auto* image = icon.get()) image->set_sprite(def->icon.name);
}

// Only the settings are copied. The clone starts unsubscribed and without a listening animation,
// and subscribes itself when enabled.
std::shared_ptr<platform::Component> UICurrency::CloneComponent() const {
  auto c = std::make_shared<UICurrency>();
  c->currencyId = currencyId;
  c->icon = icon;
  c->valueText = valueText;
  c->digit = digit;
  c->growCountdown = growCountdown;
  return c;
}

// CloneComponent copied the references unchanged; passing them through the map lets the clone draw
// on its own copied widgets.
void UICurrency::RemapReferences(const platform::CloneMap& map) {
  icon = map.Map(icon);
  valueText = map.Map(valueText);
  growCountdown = map.Map(growCountdown);
}

}  // namespace zelko
