#include "definitions/Currency.h"

#include "definitions/DataJson.h"
#include "definitions/GameDefinitionAsset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

std::shared_ptr<CurrencyDefinition> CurrencyDetail::GetDefinition(int32_t id) const {
  return GameDefinitionAsset::Ins()->FindCurrency(id);
}

void to_json(nlohmann::json& j, const CurrencyDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  Put(j, "type", v.type);
  Put(j, "numericType", v.numericType);
  Put(j, "icon", v.icon);
  Put(j, "bigIcon", v.bigIcon);
  j["initialValue"] = v.initialValue;
  j["maxValue"] = v.maxValue;
  j["description"] = v.description;
  j["growOverTime"] = v.growOverTime;
  j["growValue"] = v.growValue;
  j["growMaxValue"] = v.growMaxValue;
  j["growPeriod"] = v.growPeriod;
  j["sync"] = v.sync;
}

void from_json(const nlohmann::json& j, CurrencyDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "type", v.type);
  Get(j, "numericType", v.numericType);
  Get(j, "icon", v.icon);
  Get(j, "bigIcon", v.bigIcon);
  Get(j, "initialValue", v.initialValue);
  Get(j, "maxValue", v.maxValue);
  Get(j, "description", v.description);
  Get(j, "growOverTime", v.growOverTime);
  Get(j, "growValue", v.growValue);
  Get(j, "growMaxValue", v.growMaxValue);
  Get(j, "growPeriod", v.growPeriod);
  Get(j, "sync", v.sync);
}

void to_json(nlohmann::json& j, const CurrencyDetail& v) {
  to_json(j, static_cast<const BaseDetail<CurrencyDefinition>&>(v));
  j["value"] = v.value;
}

void from_json(const nlohmann::json& j, CurrencyDetail& v) {
  from_json(j, static_cast<BaseDetail<CurrencyDefinition>&>(v));
  Get(j, "value", v.value);
}

void to_json(nlohmann::json& j, const CurrencyExchange& v) {
  j = nlohmann::json::object();
  Put(j, "srcCurrency", v.srcCurrency);
  Put(j, "destCurrency", v.destCurrency);
  j["srcValue"] = v.srcValue;
  j["destValue"] = v.destValue;
}

void from_json(const nlohmann::json& j, CurrencyExchange& v) {
  json_io::RequireObject(j);
  Get(j, "srcCurrency", v.srcCurrency);
  Get(j, "destCurrency", v.destCurrency);
  Get(j, "srcValue", v.srcValue);
  Get(j, "destValue", v.destValue);
}

}  // namespace zelko
