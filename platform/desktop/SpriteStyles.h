#pragma once
// How the desktop front end draws a named sprite that has no picture. Content picks the looks by
// sprite name in the asset Sprites/Styles.json:
//
//   { "default": { "radius": 14 },
//     "styles": [ { "prefix": "case", "shape": "rounded", "radius": 10, "border": 4, "handle": 0.4 },
//                 { "prefix": "title_round", "shape": "none", "text": "ROUND {rest}", "textSize": 0.5 },
//                 { "prefix": ["0", "1", "2"], "text": "{name}" } ] }
//
// The longest matching prefix wins (a style may list several); fields left out keep the values of
// the style of the longest shorter prefix ("case" for "caseLid"), at last of the default look. A style's text is drawn over its shape, centred: it stands for a sprite that is a
// picture of words or digits ("{name}" is the sprite's name, "{rest}" what follows the prefix).
// Pictures of sprites are PNG files Sprites/<name>.png beside it and win over any style.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"

namespace platform::desktop {

struct SpriteStyle {
  enum class Shape { None, Rect, Rounded, Ellipse };
  Shape shape = Shape::Rounded;
  float radius = 12;      // corner radius in the image's units, at most half its shorter side
  float gradient = 0.12f;  // the top this much lighter, the bottom this much darker
  float border = 0;        // width in the image's units
  std::optional<Color> borderColor;  // none: the fill, darker
  float shadow = 0;        // drop shadow offset in the image's units
  float handle = 0;        // a carrying handle on the top edge, this fraction of the width wide
  Color fill = Color::white();  // multiplied by the image's colour
  std::string text;        // a caption; rich text, "{name}" and "{rest}" filled in
  float textSize = 0.6f;   // the caption's size, this fraction of the image's height
  Color textColor = Color::white();  // multiplied by the image's colour
};

class SpriteStyles {
 public:
  // The plain look of an image without a sprite: a flat rectangle of its colour.
  static SpriteStyle Plain();

  // Reads `file`; a missing file leaves the built-in default look (no error), a malformed one is logged.
  void Load(const std::filesystem::path& file);
  // Reads JSON text; false (logged) when it is not a style table.
  bool Parse(std::string_view json);

  const SpriteStyle& Find(std::string_view sprite) const;
  // The caption of a sprite drawn in `style` (found for it by Find); empty without one.
  std::string Caption(std::string_view sprite) const;
  const SpriteStyle& defaultStyle() const { return default_; }

 private:
  struct Entry {
    std::string prefix;
    SpriteStyle style;
  };
  const Entry* Match(std::string_view sprite) const;

  SpriteStyle default_;
  std::vector<Entry> entries_;
};

}  // namespace platform::desktop
