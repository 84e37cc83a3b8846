/*
 * Converts sprite and prefab references to and from bare JSON strings; both readers share one
 * helper, so null means the same for each.
 */
#include "definitions/EngineRefs.h"

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"

namespace zelko {
namespace {
void ReadName(const nlohmann::json& j, std::string& name) {
  // Handled before the string reader; the name is cleared because the target may already hold one.
  if (j.is_null()) {
    name.clear();
    return;
  }
  json_io::Read(j, name, json_io::Reader(json_io::DesignFormat(), {}, true));
}
}  // namespace

void to_json(nlohmann::json& j, const SpriteRef& v) { j = v.name; }
void from_json(const nlohmann::json& j, SpriteRef& v) { ReadName(j, v.name); }
void to_json(nlohmann::json& j, const PrefabRef& v) { j = v.name; }
void from_json(const nlohmann::json& j, PrefabRef& v) { ReadName(j, v.name); }

}  // namespace zelko
