/*
 * Turns a value into text and the text into a row of child image objects, one per character, laid
 * out from left to right. Both ways of setting a value end in Write, which loads the glyph sprites
 * if they are still missing, destroys the previous row, builds the new one and then places the
 * whole object against the optional rectangle. The list of glyph objects carries the current row
 * from one call to the next.
 */
#include "game/ScoreTextRender.h"

#include "platform/Log.h"
#include "platform/SpriteSheet.h"
#include "platform/ui/Image.h"

void ScoreTextRender::LoadSprites() {
  if (!sprites.empty() || scoreAtlas.empty()) return;
  sprites = platform::SpriteSheet::LoadAll(scoreAtlas);
}

// A comma follows a digit when the number of digits after it is a non-zero multiple of three:
// 1234567 has six left after the 1 and three after the 4, which gives "$1,234,567".
std::string ScoreTextRender::FormatMoney(int money) {
  std::string digits = std::to_string(money);
  if (money <= 1000) return "$" + digits;
  std::string grouped;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    grouped += digits[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0 && digits[i] != '-') grouped += ',';
  }
  return "$" + grouped;
}

void ScoreTextRender::SetValue(int number) { Write(FormatMoney(number), 0.7f); }
void ScoreTextRender::SetValue(const std::string& number) { Write(number, 1.0f); }

void ScoreTextRender::Write(const std::string& text, float scale) {
  LoadSprites();
  length = static_cast<int>(text.size());
  // The first write adopts the children the object already has, so they are cleared like an
  // earlier row.
  if (glyphObjectList.empty())
    for (const auto& child : gameObject()->children()) glyphObjectList.emplace_back(child.get());
  for (auto& glyph : glyphObjectList)
    if (auto* o = glyph.get()) platform::DestroyImmediate(o);
  glyphObjectList.clear();
  if (sprites.empty()) {
    platform::Log::Error("ScoreTextRender: no glyph sprites under \"" + scoreAtlas + "\"; " + text + " is not drawn");
    return;
  }

  float x = 0;
  float widths = 0;
  for (char c : text) {
    const std::string name(1, c);
    // A character without a sprite of its name falls back to the first sprite of the atlas.
    const platform::Sprite* sprite = sprites.front().get();
    for (const auto& s : sprites)
      if (s && s->name() == name) {
        sprite = s.get();
        break;
      }
    auto* glyph = platform::GameObject::Create(name, gameObject());
    auto* rect = platform::RectTransform::Of(glyph);
    glyph->AddComponent<platform::Image>()->set_sprite(sprite ? sprite->name() : std::string());
    glyph->transform().localScale = {scale, scale, scale};
    const platform::Vector2 size = sprite ? platform::Vector2{sprite->rect().width, sprite->rect().height}
                                          : platform::Vector2{0, 0};
    rect->set_sizeDelta(size);
    rect->set_anchorMin({0, 0.5f});
    rect->set_anchorMax({0, 0.5f});
    // With the pivot on the left edge, x is where the glyph begins. At scale 0.7 and an offset of
    // 10, a glyph 100 wide puts the next one 80 further on.
    rect->set_pivot({0, 0.5f});
    rect->set_anchoredPosition({x, 0});
    x += size.x * scale + xOffset;
    widths += size.x;
    glyphObjectList.emplace_back(glyph);
  }
  if (auto* align = alignObject.get()) {
    auto* own = platform::RectTransform::Of(gameObject());
    const float alignX = align->anchoredPosition().x;
    own->set_anchoredPosition({(align->rect().width - widths) / 2 + alignX, own->anchoredPosition().y});
  }
}
