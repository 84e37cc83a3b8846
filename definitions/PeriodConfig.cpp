#include "definitions/PeriodConfig.h"

#include "definitions/DataJson.h"

namespace zelko {

void to_json(nlohmann::json& j, const PeriodConfig& v) {
  j = nlohmann::json::object();
  json_io::Put(j, "type", v.type);
  j["duration"] = v.duration;
}

void from_json(const nlohmann::json& j, PeriodConfig& v) {
  json_io::RequireObject(j);
  json_io::Get(j, "type", v.type);
  json_io::Get(j, "duration", v.duration);
}

void to_json(nlohmann::json& j, const LimitConfig& v) {
  j = nlohmann::json::object();
  json_io::Put(j, "type", v.type);
  j["value"] = v.value;
}

void from_json(const nlohmann::json& j, LimitConfig& v) {
  json_io::RequireObject(j);
  json_io::Get(j, "type", v.type);
  json_io::Get(j, "value", v.value);
}

}  // namespace zelko
