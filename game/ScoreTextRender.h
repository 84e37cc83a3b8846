#pragma once
// Writes a value as a row of sprite glyphs ("0" to "9", "$", ","), centred on an optional rectangle.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Texture.h"
#include "platform/ui/RectTransform.h"

class ScoreTextRender : public platform::Component {
 public:
  // Resource path of the glyph sprites.
  std::string scoreAtlas;
  float xOffset = 10;
  std::vector<std::shared_ptr<platform::Sprite>> sprites;
  int length = 0;
  std::vector<platform::Ref<platform::GameObject>> glyphObjectList;
  platform::Ref<platform::RectTransform> alignObject;

  void Awake() override { LoadSprites(); }
  void SetValue(int number);
  void SetValue(const std::string& number);
  // "$1000" up to 1,000, grouped by "," above: "$1,001".
  static std::string FormatMoney(int money);

 private:
  void LoadSprites();
  void Write(const std::string& text, float scale);
};
