/*
 * Fills the root asset's empty lists with built-in entries, looks entries up by id, name or type,
 * and converts amounts between currencies. The lookups scan the public lists on each call and keep
 * no index, so a change to a list shows in the next lookup. Init has to run before the built-in
 * entries can be found in lists that were left empty.
 */
#include "definitions/GameDefinitionAsset.h"

#include <cmath>
#include <limits>

#include "core/util/RecordJson.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {

using data_detail::FirstById;
using data_detail::FirstByName;

namespace {

platform::AssetTypeRegistrar<GameDefinitionAsset> registrar("GameDefinitionAsset");

// Overwrites the id with the caller's constant, so FindAction(ActionDefinition::kLoginDay) can
// reach the action. Only the first parameter slot is set; the others keep their defaults.
std::shared_ptr<ActionDefinition> BuiltInAction(int32_t id, const char* name, ActionParamType first) {
  auto action = std::make_shared<ActionDefinition>(name);
  action->id = id;
  action->deletable = false;
  action->paramTypes[0] = first;
  return action;
}

}  // namespace

// Each list is judged on its own, and one entry is enough to leave it alone: an asset that lists
// only "Coin" gets no "Cash". A second call changes nothing, because the lists are no longer
// empty.
void GameDefinitionAsset::Init() {
  // These are the process-wide shared objects, not copies, so editing one through this asset edits
  // it everywhere.
  if (features.empty())
    features = {FeatureConfig::OnlineReward(), FeatureConfig::Achievement(), FeatureConfig::Arena(),
                FeatureConfig::Gatcha()};
  if (currencies.empty()) {
    auto cash = std::make_shared<CurrencyDefinition>("Cash");
    cash->type = CurrencyType::Hard;
    cash->numericType = NumericType::Number;
    currencies.push_back(cash);
    auto coin = std::make_shared<CurrencyDefinition>("Coin");
    coin->type = CurrencyType::Soft;
    coin->numericType = NumericType::Number;
    currencies.push_back(coin);
  }
  if (actions.empty()) {
    actions.push_back(BuiltInAction(ActionDefinition::kLoginDay, "Login Day", ActionParamType::None));
    actions.push_back(BuiltInAction(ActionDefinition::kUseCurrency, "Use Currency", ActionParamType::Currency));
    actions.push_back(BuiltInAction(ActionDefinition::kOpenChest, "Open Chest", ActionParamType::Chest));
    actions.push_back(BuiltInAction(ActionDefinition::kCompleteQuestInGroup, "Complete Quest In Group",
                                    ActionParamType::QuestGroup));
    actions.push_back(
        BuiltInAction(ActionDefinition::kCompleteTutorial, "Complete Tutorial", ActionParamType::Tutorial));
  }
}

std::shared_ptr<CurrencyDefinition> GameDefinitionAsset::FindCurrency(int32_t id) const {
  return FirstById(currencies, id);
}

std::shared_ptr<CurrencyDefinition> GameDefinitionAsset::FindCurrencyByName(const std::string& name) const {
  return FirstByName(currencies, name);
}

std::vector<std::shared_ptr<CurrencyDefinition>> GameDefinitionAsset::FindCurrenciesByType(CurrencyType type) const {
  std::vector<std::shared_ptr<CurrencyDefinition>> out;
  // Keeps list order and hands out the shared definitions themselves; entries must not be null.
  for (const auto& c : currencies)
    if (c->type == type) out.push_back(c);
  return out;
}

std::shared_ptr<ActionDefinition> GameDefinitionAsset::FindAction(int32_t id) const { return FirstById(actions, id); }
std::shared_ptr<EnumDefinition> GameDefinitionAsset::FindEnum(int32_t id) const { return FirstById(enums, id); }
std::shared_ptr<FeatureConfig> GameDefinitionAsset::FindFeature(int32_t featureId) const {
  return FirstById(features, featureId);
}
std::shared_ptr<FeatureConfig> GameDefinitionAsset::FindFeature(const std::string& featureName) const {
  return FirstByName(features, featureName);
}
std::shared_ptr<GameEvent> GameDefinitionAsset::FindGameEvent(int32_t id) const { return FirstById(events, id); }

// Rates work in one direction: a rate from 1 to 2 is not used for 2 to 1. With srcValue 3,
// destValue 2 and value 5 the result is 15 / 2 = 7.5, rounded up to 8.
double GameDefinitionAsset::GetExchangeValue(int32_t srcCurrency, int32_t destCurrency, double value) const {
  for (const auto& rate : currencyExchanges) {
    if (rate.srcCurrency != srcCurrency || rate.destCurrency != destCurrency) continue;
    // Otherwise the float division would give infinity, which the last clamp would turn into
    // 2147483647 for a positive amount.
    if (rate.destValue == 0) {
      // A zero rate has no value in the other currency; treat it as no rate.
      platform::Log::Error("GameDefinitionAsset: the exchange from " + std::to_string(srcCurrency) + " to " +
                           std::to_string(destCurrency) + " has destValue 0");
      return value;
    }
    // Multiplied in double and clamped before narrowing, since converting a double beyond float's
    // range is undefined.
    const float source = static_cast<float>(std::clamp(static_cast<double>(rate.srcValue) * value,
                                                       -static_cast<double>(std::numeric_limits<float>::max()),
                                                       static_cast<double>(std::numeric_limits<float>::max())));
    // Divided in float, so an excess too small for float does not push the result up by one.
    // Negative amounts round towards zero: -7.5 gives -7.
    const double up = std::ceil(static_cast<double>(source / static_cast<float>(rate.destValue)));
    // NaN would pass through the clamp, and converting it to an integer is undefined, so it has to
    // leave here.
    if (std::isnan(up)) return 0;
    // Whole numbers beyond the 32-bit range stop at its bounds.
    return static_cast<double>(static_cast<int32_t>(std::clamp(
        up, static_cast<double>(std::numeric_limits<int32_t>::min()),
        static_cast<double>(std::numeric_limits<int32_t>::max()))));
  }
  return value;
}

ZELKO_JSON_DEFINE(GameDefinitionAsset)

}  // namespace zelko
