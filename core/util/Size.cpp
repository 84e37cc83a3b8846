#include "core/util/Size.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

void to_json(nlohmann::json& j, const Size& s) { j = nlohmann::json{{"width", s.width}, {"height", s.height}}; }

void from_json(const nlohmann::json& j, Size& s) {
  if (!j.is_object()) {
    platform::Log::Error("Size: can not read " + j.dump());
    s = Size();
    return;
  }
  s.width = j.value("width", 0.0f);
  s.height = j.value("height", 0.0f);
}
