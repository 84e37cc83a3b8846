/*
 * Writes the balance as a whole number after the base class has made its own update.
 */
#include "game/CustomUserCurrency.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/GameUIManager.h"

void CustomUserCurrency::UpdateUI() {
  UICurrency::UpdateUI();
  const auto currency = Currency();
  auto* text = valueText.get();
  if (!currency || !text) return;
  const double value = std::trunc(currency->Value());
  int shown = 0;
  // Converting a double outside the int range is undefined, so the limits are tested first:
  // 3,000,000,000 is shown as 2,147,483,647.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    shown = std::numeric_limits<int32_t>::max();
  else if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    shown = std::numeric_limits<int32_t>::min();
  else
    shown = static_cast<int>(value);
  text->set_text(GameUIManager::FormatMoney(shown, false));
}
