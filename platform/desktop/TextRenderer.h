#pragma once
// Labels for the desktop front end: rich text cut into styled runs, wrapped into a box with SDL_ttf
// (DejaVu fonts), rendered once per distinct layout and kept while it is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Layout.h"

namespace platform::desktop {

// A stretch of text in one style. Sizes are in the label's own units (its font size).
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  int size = 14;
  bool hasColor = false;
  Color color;
};

// Interprets <b>, <i>, <size=N> and <color=...> (nested, each closed by its own end tag); other
// tags are left out, as the model's plain text leaves them out. Without rich text the text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, bool richText, int fontSize);

// What a label asks to be drawn as: sizes in the label's units, times `scale` for pixels; the box in
// pixels.
struct TextRequest {
  std::string text;
  std::string font;  // the model's font name; "" for the default face
  bool richText = true;
  int fontSize = 14;
  float scale = 1;
  int boxWidth = 0, boxHeight = 0;  // a width of 0 does not wrap
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
};

// One rendered piece, placed in the box (pixels, origin at the box's top left, y down). The
// texture is white glyphs; the colour is the run's tag colour, when it has one.
struct TextPiece {
  SDL_Texture* texture = nullptr;
  SDL_FRect rect{};
  bool hasColor = false;
  Color color;
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  float width = 0, height = 0;  // of the ink box of all lines
  int lines = 0;
  ~TextLayout();
  TextLayout() = default;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;
};

class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False (logged once) when SDL_ttf or the fonts are missing: labels are then not drawn.
  bool ok() const { return ok_; }

  // The layout of a label, made on first use; null for nothing to draw. Valid until the next
  // EndFrame that drops it (layouts not used for a while are dropped).
  const TextLayout* Layout(const TextRequest& request);
  void EndFrame();

  // The width in pixels of a line of text in the default face (tests, measuring).
  int MeasureWidth(std::string_view text, int pixelSize, bool bold = false);
  size_t cachedLayouts() const { return layouts_.size(); }

 private:
  struct FontKey {
    int face;
    int size;
    bool italic;
    auto operator<=>(const FontKey&) const = default;
  };
  struct Cached {
    std::unique_ptr<TextLayout> layout;
    long long lastUsed = 0;
  };
  TTF_Font* Font(int face, int pixelSize, bool italic);
  int FaceOf(const std::string& fontName, bool bold) const;
  std::unique_ptr<TextLayout> Build(const TextRequest& request);

  SDL_Renderer* renderer_;
  bool ok_ = false;
  bool ttfStarted_ = false;
  std::vector<std::string> faces_;  // font files: regular, bold, mono, mono bold, serif, serif bold
  std::map<FontKey, TTF_Font*> fonts_;
  std::unordered_map<std::string, Cached> layouts_;
  long long frame_ = 0;
};

}  // namespace platform::desktop
