#pragma once
// A balance box of the development screens: a currency's icon and its count, following the wallet.
#include <cstdint>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace content::kit {

// The id of the shipped currency of that name; -1 when there is none.
int32_t CurrencyIdNamed(const std::string& name);

// A box at `left`, `top` of the card, `width` wide, counting the currency `currency` with its icon.
platform::GameObject* CurrencyBox(const std::string& name, platform::GameObject* card, float left, float top,
                                  float width, const std::string& currency, const std::string& icon);

}  // namespace content::kit
