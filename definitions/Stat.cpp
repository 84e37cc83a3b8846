#include "definitions/Stat.h"

#include "definitions/DataJson.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

void to_json(nlohmann::json& j, const StatDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  j["displayName"] = v.displayName;
  Put(j, "displayIcon", v.displayIcon);
  Put(j, "type", v.type);
  Put(j, "initValue", v.initValue);
  j["safe"] = v.safe;
  j["deletable"] = v.deletable;
  j["sync"] = v.sync;
  j["layer"] = v.layer;
  j["progress"] = v.progress;
  Put(j, "progressType", v.progressType);
  j["lockContent"] = v.lockContent;
  j["savable"] = v.savable;
  j["distinct"] = v.distinct;
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, StatDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "displayIcon", v.displayIcon);
  Get(j, "type", v.type);
  Get(j, "initValue", v.initValue);
  Get(j, "safe", v.safe);
  Get(j, "deletable", v.deletable);
  Get(j, "sync", v.sync);
  Get(j, "layer", v.layer);
  Get(j, "progress", v.progress);
  Get(j, "progressType", v.progressType);
  Get(j, "lockContent", v.lockContent);
  Get(j, "savable", v.savable);
  Get(j, "distinct", v.distinct);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const StatListDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  j["displayName"] = v.displayName;
  Put(j, "displayIcon", v.displayIcon);
  Put(j, "type", v.type);
}

void from_json(const nlohmann::json& j, StatListDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "displayIcon", v.displayIcon);
  Get(j, "type", v.type);
}

void to_json(nlohmann::json& j, const StatDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  Put(j, "value", v.value);
  j["distinct"] = v.distinct;
}

void from_json(const nlohmann::json& j, StatDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "name", v.name);
  Get(j, "value", v.value);
  Get(j, "distinct", v.distinct);
}

void to_json(nlohmann::json& j, const StatListDetail& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  Put(j, "values", v.values);
}

void from_json(const nlohmann::json& j, StatListDetail& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "values", v.values);
}

}  // namespace zelko
