/*
 * Draws ids for new records and converts a record's id and name to and from JSON, with the
 * overloads for BaseDefinition reusing those for BaseData.
 */
#include "definitions/BaseData.h"

#include <limits>

#include "platform/Random.h"

namespace zelko {

BaseData::BaseData(std::string name_) : id(NewId()), name(std::move(name_)) {}

int32_t BaseData::NewId() { return platform::Random::Range(0, std::numeric_limits<int32_t>::max()); }

std::shared_ptr<BaseData> BaseData::Clone() const { return CloneAs<BaseData>(*this); }

void to_json(nlohmann::json& j, const BaseData& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
}

void from_json(const nlohmann::json& j, BaseData& v) {
  json_io::RequireObject(j);
  json_io::Get(j, "id", v.id);
  json_io::Get(j, "name", v.name);
}

// The cast picks the BaseData overload; without it the function would call itself without end.
void to_json(nlohmann::json& j, const BaseDefinition& v) { to_json(j, static_cast<const BaseData&>(v)); }
void from_json(const nlohmann::json& j, BaseDefinition& v) { from_json(j, static_cast<BaseData&>(v)); }

}  // namespace zelko
