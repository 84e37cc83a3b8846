#pragma once
// Currencies of the game and the rates for exchanging them.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/util/Ids.h"
#include "definitions/BaseData.h"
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
  double maxValue = 99999999;
  std::string description;
  bool growOverTime = false;
  int32_t growValue = 1;
  int32_t growMaxValue = 20;
  int32_t growPeriod = 600;
  bool sync = true;

  CurrencyDefinition() = default;
  explicit CurrencyDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(CurrencyDefinition)
};

void to_json(nlohmann::json& j, const CurrencyDefinition& v);
void from_json(const nlohmann::json& j, CurrencyDefinition& v);

// An amount of one currency; its definition is looked up in the core game definitions.
class CurrencyDetail : public BaseDetail<CurrencyDefinition> {
 public:
  int32_t value = 0;

  CurrencyDetail() = default;
  explicit CurrencyDetail(const CurrencyDefinition& definition) : BaseDetail(definition) {}
  ZELKO_CLONE_DATA(CurrencyDetail)

  std::shared_ptr<CurrencyDefinition> GetDefinition(int32_t definitionId) const override;
};

void to_json(nlohmann::json& j, const CurrencyDetail& v);
void from_json(const nlohmann::json& j, CurrencyDetail& v);

class CurrencyExchange {
 public:
  CurrencyId srcCurrency;
  CurrencyId destCurrency;
  int32_t srcValue = 1;
  int32_t destValue = 1;
};

void to_json(nlohmann::json& j, const CurrencyExchange& v);
void from_json(const nlohmann::json& j, CurrencyExchange& v);

}  // namespace zelko
