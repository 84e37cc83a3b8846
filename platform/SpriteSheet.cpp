/*
 * Turns the JSON of a sheet into sprites that have a name and a size but no pixels yet. LoadAll
 * fetches the sheet by path through Resources and returns a copy of its list, which shares the
 * sprites themselves with the loaded sheet.
 */
#include "platform/SpriteSheet.h"

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {
namespace {
const AssetTypeRegistrar<SpriteSheet> registrar("SpriteSheet");
}

void from_json(const nlohmann::json& j, SpriteSheet& sheet) {
  // Cleared first, so a malformed document leaves an empty sheet, not the earlier sprites.
  sheet.sprites.clear();
  if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) return;
  for (const auto& entry : j["sprites"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      Log::Error("SpriteSheet: an entry has no name; skipped");
      continue;
    }
    // A missing size counts as 0 and is kept; only negative sizes are skipped.
    const float width = entry.value("width", 0.0f);
    const float height = entry.value("height", 0.0f);
    if (width < 0 || height < 0) {
      Log::Error("SpriteSheet: sprite " + entry["name"].get<std::string>() + " has a negative size; skipped");
      continue;
    }
    sheet.sprites.push_back(Sprite::CreateUnloaded(entry["name"].get<std::string>(), {width, height}));
  }
}

std::vector<std::shared_ptr<Sprite>> SpriteSheet::LoadAll(const std::string& path) {
  auto sheet = Resources::Load<SpriteSheet>(path);
  if (!sheet) {
    Log::Error("SpriteSheet: no sprites under " + path);
    return {};
  }
  return sheet->sprites;
}

}  // namespace platform
