#pragma once
// The authored sprites of one resource path ("UI/caseNumber"), read from <assets>/<path>.json:
//   {"$type": "SpriteSheet", "sprites": [{"name": "0", "width": 40, "height": 56}, ...]}
// Each entry is a sprite known by name and pixel size, in file order; a renderer loads its pixels.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Asset.h"
#include "platform/Texture.h"

namespace platform {

class SpriteSheet : public Asset {
 public:
  std::vector<std::shared_ptr<Sprite>> sprites;

  // Every sprite under the path, in sheet order; empty (logged) when there is no readable sheet there.
  static std::vector<std::shared_ptr<Sprite>> LoadAll(const std::string& path);
};

// Entries without a name or with a negative size are skipped (logged).
void from_json(const nlohmann::json& j, SpriteSheet& sheet);

}  // namespace platform
