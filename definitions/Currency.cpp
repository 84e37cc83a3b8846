/*
 * Looks up a currency's definition by the id it is given, in the shared GameDefinitionAsset, on
 * every call.
 */
#include "definitions/Currency.h"

#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"

namespace zelko {

std::shared_ptr<CurrencyDefinition> CurrencyDetail::GetDefinition(int32_t id) const {
  return GameDefinitionAsset::Ins()->FindCurrency(id);
}

ZELKO_JSON_DEFINE(CurrencyDefinition)
ZELKO_JSON_DEFINE(CurrencyDetail)
ZELKO_JSON_DEFINE(CurrencyExchange)

}  // namespace zelko
