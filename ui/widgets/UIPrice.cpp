/*
 * Draws a price from a privately held copy. SetPrice and SetPriceValue change that copy and then
 * call UpdateUI, which picks the colour through UserCanPay and writes either a number or the free
 * label. The price and currencyId each name a currency, and SetPrice keeps them the same.
 */
#include "ui/widgets/UIPrice.h"

#include "core/util/NumberExt.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"
#include "player/UserCurrency.h"

namespace zelko {

using platform::Ref;

platform::Localize* UIPrice::PriceLoc() {
  // A failed lookup is remembered too, so a label without the component is not searched again.
  if (!run_.lookedUp) {
    run_.lookedUp = true;
    if (platform::Text* text = priceText.get())
      run_.priceLoc = Ref<platform::Localize>(text->GetComponent<platform::Localize>());
  }
  return run_.priceLoc.get();
}

std::shared_ptr<Currency> UIPrice::Currency() const { return UserCurrency::Get(currencyId.id); }

bool UIPrice::UserCanPay() const {
  // False without a price or a known currency. The balance is a floating-point value, so the
  // amount is converted for the comparison.
  const auto currency = Currency();
  return price_ && currency && currency->Value() >= static_cast<double>(price_->value);
}

void UIPrice::SetPrice(const zelko::PriceConfig& price) {
  price_ = zelko::PriceConfig(price.currencyId, price.value);
  currencyId = price.currencyId;
  if (const auto currency = Currency())
    if (platform::Image* image = icon.get()) image->set_sprite(currency->Icon().name);
  UpdateUI();
}

void UIPrice::SetPriceValue(int64_t priceValue) {
  if (!price_) price_ = zelko::PriceConfig(currencyId.id, priceValue);
  price_->value = priceValue;
  UpdateUI();
}

void UIPrice::UpdateUI() {
  // An unknown currency leaves the label and icon as they were.
  if (!price_ || !UserCurrency::Get(price_->currencyId)) return;
  const int64_t value = price_->value;
  if (platform::Text* text = priceText.get()) {
    text->set_color(UserCanPay() ? color : cantPayColor);
    platform::Localize* loc = PriceLoc();
    if (value != 0) {
      // Off, so a change of language does not write its term over the number.
      if (loc) loc->set_enabled(false);
      text->set_text(NumberExt::ToShortString(value, digit, precision));
    } else if (loc) {
      // An earlier non-zero price switched the component off, so it is enabled again before the
      // term is set.
      loc->set_enabled(true);
      loc->SetTerm(kFreeTerm);
    } else {
      text->set_text(kFreeText);
    }
  }
  if (platform::Image* image = icon.get())
    if (auto* object = image->gameObject()) object->SetActive(value != 0);
}

void UIPrice::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!priceText)
    if (auto* label = object->GetComponentInChildren<platform::Text>(true)) priceText = Ref<platform::Text>(label);
  if (!icon)
    if (auto* image = object->GetComponentInChildren<platform::Image>(true)) icon = Ref<platform::Image>(image);
}

// Takes the icon from the game definitions rather than the player's currencies, which SetPrice
// uses.
void UIPrice::OnValidate() {
  auto* definitions = GameDefinitionAsset::Ins();
  const auto currency = definitions ? definitions->FindCurrency(currencyId.id) : nullptr;
  if (!currency) return;
  if (platform::Image* image = icon.get()) image->set_sprite(currency->icon.name);
}

void UIPrice::RemapReferences(const platform::CloneMap& map) {
  // Points the copy at its own icon and label instead of its source's.
  icon = map.Map(icon);
  priceText = map.Map(priceText);
}

}  // namespace zelko
