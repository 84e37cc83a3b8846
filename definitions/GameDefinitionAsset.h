#pragma once
// The root design-data asset: currencies and their exchange rates, game actions, switchable features,
// the enumerations of the property model, locations, game events and category names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "definitions/ActionDefinition.h"
#include "definitions/Currency.h"
#include "definitions/DesignAsset.h"
#include "definitions/FeatureConfig.h"
#include "definitions/Properties.h"

namespace zelko {

class GameDefinitionAsset : public DesignAsset<GameDefinitionAsset> {
 public:
  std::vector<std::shared_ptr<FeatureConfig>> features;
  std::vector<std::shared_ptr<CurrencyDefinition>> currencies;
  std::vector<CurrencyExchange> currencyExchanges;
  std::vector<std::shared_ptr<ActionDefinition>> actions;
  std::vector<std::shared_ptr<EnumDefinition>> enums;
  std::vector<std::shared_ptr<LocationDefinition>> locations;
  std::vector<std::shared_ptr<GameEvent>> events;
  std::vector<std::string> categories;

  // Seeds the built-in features, currencies ("Cash", "Coin") and actions into lists left empty.
  void Init();

  std::shared_ptr<CurrencyDefinition> FindCurrency(int32_t id) const;
  std::shared_ptr<CurrencyDefinition> FindCurrencyByName(const std::string& name) const;
  std::vector<std::shared_ptr<CurrencyDefinition>> FindCurrenciesByType(CurrencyType type) const;
  std::shared_ptr<ActionDefinition> FindAction(int32_t id) const;
  std::shared_ptr<EnumDefinition> FindEnum(int32_t id) const;
  std::shared_ptr<FeatureConfig> FindFeature(int32_t featureId) const;
  std::shared_ptr<FeatureConfig> FindFeature(const std::string& featureName) const;
  std::shared_ptr<GameEvent> FindGameEvent(int32_t id) const;

  // `value` of srcCurrency in destCurrency by the first rate of that pair, rounded up to a whole
  // number; unchanged without a rate.
  double GetExchangeValue(int32_t srcCurrency, int32_t destCurrency, double value) const;

  template <class V>
  void Fields(V& v) {
    v("features", features);
    v("currencies", currencies);
    v("currencyExchanges", currencyExchanges);
    v("actions", actions);
    v("enums", enums);
    v("locations", locations);
    v("events", events);
    v("categories", categories);
  }
};

ZELKO_JSON(GameDefinitionAsset)

}  // namespace zelko
