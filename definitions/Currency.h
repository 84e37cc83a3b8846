/*
 * Describes currencies, amounts of them and exchange rates as plain records. Each class passes its
 * members to a visitor in Fields, next to the JSON key of each, so a new member has to be listed
 * there as well. A CurrencyDetail holds an amount and finds its CurrencyDefinition by id, through
 * the GetDefinition override.
 */
#pragma once
// Currencies of the game and the rates for exchanging them.
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/BaseData.h"
#include "core/util/Ids.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"

namespace zelko {

enum class CurrencyType : int32_t { Hard = 0, Soft = 1 };
enum class NumericType : int32_t { Number = 0, BigNumber = 1 };

class CurrencyDefinition : public BaseDefinition {
 public:
  CurrencyType type = CurrencyType::Hard;
  NumericType numericType = NumericType::Number;
  SpriteRef icon;
  SpriteRef bigIcon;
  int32_t initialValue = 0;
  // A double, so the limit can lie beyond the int32 range of initialValue.
  double maxValue = 99999999;
  std::string description;
  // Off by default; Fields visits the three grow values below whether it is on or not.
  bool growOverTime = false;
  int32_t growValue = 1;
  int32_t growMaxValue = 20;
  int32_t growPeriod = 600;
  bool sync = true;

  CurrencyDefinition() = default;
  explicit CurrencyDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(CurrencyDefinition)

  template <class V>
  void Fields(V& v) {
    // This Fields hides the base's, so the base members are visited only through this call.
    BaseDefinition::Fields(v);
    v("type", type);
    v("numericType", numericType);
    v("icon", icon);
    v("bigIcon", bigIcon);
    v("initialValue", initialValue);
    v("maxValue", maxValue);
    v("description", description);
    v("growOverTime", growOverTime);
    v("growValue", growValue);
    v("growMaxValue", growMaxValue);
    v("growPeriod", growPeriod);
    v("sync", sync);
  }
};

ZELKO_JSON(CurrencyDefinition)

// An amount of one currency; its definition is looked up in the core game definitions.
class CurrencyDetail : public BaseDetail<CurrencyDefinition> {
 public:
  int32_t value = 0;

  CurrencyDetail() = default;
  explicit CurrencyDetail(const CurrencyDefinition& definition) : BaseDetail(definition) {}
  ZELKO_CLONE_DATA(CurrencyDetail)

  std::shared_ptr<CurrencyDefinition> GetDefinition(int32_t definitionId) const override;

  template <class V>
  void Fields(V& v) {
    BaseDetail<CurrencyDefinition>::Fields(v);
    v("value", value);
  }
};

ZELKO_JSON(CurrencyDetail)

class CurrencyExchange {
 public:
  CurrencyId srcCurrency;
  CurrencyId destCurrency;
  // Two whole numbers give the rate without a fraction: 100 and 3 state 100 to 3, and the defaults
  // 1 to 1.
  int32_t srcValue = 1;
  int32_t destValue = 1;

  template <class V>
  void Fields(V& v) {
    v("srcCurrency", srcCurrency);
    v("destCurrency", destCurrency);
    v("srcValue", srcValue);
    v("destValue", destValue);
  }
};

ZELKO_JSON(CurrencyExchange)

}  // namespace zelko
