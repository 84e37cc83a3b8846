/*
 * Turns text requests into positioned textures, one for each stretch of a line in a single style,
 * and caches them by request. Layout looks up the key and on a miss calls Build, which parses the
 * rich text into runs, opens a font for each, wraps the words to the box, and then measures,
 * aligns and renders line by line. Fonts are opened on demand and stay open until the renderer
 * object goes, while layouts are dropped by EndFrame once unused. Without the basic font file
 * nothing is laid out and measuring gives zero.
 */
#include "platform/desktop/TextRenderer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/Log.h"
#include "platform/ui/Text.h"

namespace platform::desktop {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFaceFiles[] = {"DejaVuSans.ttf",      "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                      "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",  "DejaVuSerif-Bold.ttf"};
constexpr int kMaxPixelSize = 400;
// Layouts not drawn for this many frames are dropped; past kMaxLayouts, all not drawn this frame.
constexpr long long kKeepFrames = 300;
constexpr size_t kMaxLayouts = 4096;

bool NameIs(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// `needle` must be lower case already, since only the haystack is lowered.
bool Contains(const std::string& haystack, std::string_view needle) {
  std::string lower = haystack;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(needle) != std::string::npos;
}

// Colours count only when both runs have one of their own.
bool SameStyle(const TextRun& a, const TextRun& b) {
  return a.bold == b.bold && a.italic == b.italic && a.size == b.size && a.hasColor == b.hasColor &&
         (!a.hasColor || a.color == b.color);
}

// A run's text cut into words, runs of spaces and line breaks.
struct Atom {
  size_t run;
  std::string text;
  bool space = false;
  bool newline = false;
  int width = 0;
};

// "ab  cd" gives a word, one atom of two spaces and a word. A carriage return is skipped, so a CR
// LF pair makes a single break. Atoms do not reach across runs, because each is measured in its
// own run's font.
std::vector<Atom> Atoms(const std::vector<TextRun>& runs) {
  std::vector<Atom> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    for (size_t i = 0; i < t.size();) {
      if (t[i] == '\n') {
        out.push_back({r, "", false, true, 0});
        ++i;
        continue;
      }
      if (t[i] == '\r') {
        ++i;
        continue;
      }
      const bool space = t[i] == ' ' || t[i] == '\t';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && t[j] != '\r' && ((t[j] == ' ' || t[j] == '\t') == space)) ++j;
      out.push_back({r, t.substr(i, j - i), space, false, 0});
      i = j;
    }
  }
  return out;
}

// The share of the free width that goes to the left of a line: none, half or all of it.
float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return 1;
    default:
      return 0;
  }
}

float AlignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 1;
    default:
      return 0;
  }
}

// Each request field that Build uses has to appear here, or two different texts would share a
// layout. Scale and line spacing are rounded to thousandths to absorb float noise.
std::string Key(const TextRequest& r) {
  std::string key;
  key.reserve(r.text.size() + r.font.size() + 64);
  key += std::to_string(r.fontSize) + '|' + std::to_string(std::lround(r.scale * 1000)) + '|' +
         std::to_string(r.boxWidth) + 'x' + std::to_string(r.boxHeight) + '|' +
         std::to_string(static_cast<int>(r.alignment)) + '|' + std::to_string(std::lround(r.lineSpacing * 1000)) +
         (r.richText ? "|r|" : "|p|") + r.font + '|' + r.text;
  return key;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, bool richText, int fontSize) {
  std::vector<TextRun> runs;
  TextRun base;
  base.size = fontSize;
  if (!richText) {
    base.text = std::string(text);
    if (!base.text.empty()) runs.push_back(std::move(base));
    return runs;
  }
  // Bold and italic only need a nesting depth, but size and colour need stacks, because a closing
  // tag brings back the value outside it.
  int bold = 0, italic = 0;
  std::vector<int> sizes;
  std::vector<std::optional<Color>> colors;
  auto current = [&] {
    TextRun r;
    r.bold = bold > 0;
    r.italic = italic > 0;
    r.size = sizes.empty() ? fontSize : sizes.back();
    // Searches from the innermost colour outwards and passes over entries that did not parse, so
    // text inside a bad colour tag keeps the colour around it.
    for (auto it = colors.rbegin(); it != colors.rend(); ++it) {
      if (*it) {
        r.hasColor = true;
        r.color = **it;
        break;
      }
    }
    return r;
  };
  for (const auto& piece : Text::SplitRichText(text)) {
    if (!piece.tag) {
      TextRun r = current();
      // Text on both sides of a tag that changes nothing joins one run, so it is later measured
      // and rendered in one go.
      if (!runs.empty() && SameStyle(runs.back(), r)) {
        runs.back().text.append(piece.text);
        continue;
      }
      r.text = std::string(piece.text);
      runs.push_back(std::move(r));
      continue;
    }
    if (NameIs(piece.name, "b")) {
      // A closing tag without an opening one must not push the depth below zero, or the next
      // opening tag would have no effect.
      bold = piece.closing ? std::max(0, bold - 1) : bold + 1;
    } else if (NameIs(piece.name, "i")) {
      italic = piece.closing ? std::max(0, italic - 1) : italic + 1;
    } else if (NameIs(piece.name, "size")) {
      if (piece.closing) {
        if (!sizes.empty()) sizes.pop_back();
      } else {
        int v = 0;
        const auto res = std::from_chars(piece.value.data(), piece.value.data() + piece.value.size(), v);
        const bool valid = res.ec == std::errc() && v > 0;
        // A bad size still pushes a value, the one already in force, so that its closing tag
        // removes this entry and not the outer one. With x inside 20, the text stays at 20 both
        // within and after the inner tag.
        sizes.push_back(valid ? std::min(v, kMaxPixelSize) : (sizes.empty() ? fontSize : sizes.back()));
      }
    } else if (NameIs(piece.name, "color")) {
      if (piece.closing) {
        if (!colors.empty()) colors.pop_back();
      } else {
        colors.push_back(ColorUtility::ParseHtmlString(piece.value));
      }
    }
  }
  return runs;
}

TextLayout::~TextLayout() {
  for (auto& p : pieces)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  // SDL_ttf may be running already; ttfStarted_ records that it was started here, and only then
  // does the destructor stop it.
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("Text: SDL_ttf does not start: ") + TTF_GetError());
      return;
    }
    ttfStarted_ = true;
  }
  for (const char* file : kFaceFiles) {
    const std::string path = std::string(kFontDir) + file;
    // A missing file keeps its place as an empty string, because FaceOf relies on the positions in
    // kFaceFiles.
    faces_.push_back(std::filesystem::exists(path) ? path : std::string());
  }
  if (faces_[0].empty()) {
    Log::Error(std::string("Text: no font at ") + kFontDir + kFaceFiles[0] + " (fonts-dejavu-core); labels are not drawn");
    return;
  }
  // Other missing faces fall back to the regular sans font, so after this each index can be
  // opened.
  for (auto& f : faces_)
    if (f.empty()) f = faces_[0];
  ok_ = true;
}

// Fonts must be closed before TTF_Quit, and the layouts' textures go while the renderer is still
// expected to exist.
TextRenderer::~TextRenderer() {
  layouts_.clear();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

// Faces come in pairs, regular then bold, in the order of kFaceFiles: a bold serif name gives 4 +
// 1 = 5. Names with neither word get the sans pair.
int TextRenderer::FaceOf(const std::string& fontName, bool bold) const {
  int family = 0;
  if (Contains(fontName, "mono")) family = 2;
  else if (Contains(fontName, "serif")) family = 4;
  return family + (bold ? 1 : 0);
}

TTF_Font* TextRenderer::Font(int face, int pixelSize, bool italic) {
  // Clamped before the key is made, so sizes 400 and 450 share one open font.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const FontKey key{face, pixelSize, italic};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(faces_[static_cast<size_t>(face)].c_str(), pixelSize);
  if (!font) {
    Log::Error(std::string("Text: cannot open ") + faces_[static_cast<size_t>(face)] + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
  fonts_[key] = font;
  return font;
}

// Measures a single line in the upright sans face, without tags or wrapping; zero also stands for
// a failure.
int TextRenderer::MeasureWidth(std::string_view text, int pixelSize, bool bold) {
  if (!ok_) return 0;
  TTF_Font* font = Font(bold ? 1 : 0, pixelSize, false);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
  return w;
}

// The result belongs to the cache and may be gone after EndFrame, so it should be fetched anew for
// each frame. Null means there was nothing to lay out, while a layout without pieces means it
// could not be built or holds nothing visible.
const TextLayout* TextRenderer::Layout(const TextRequest& request) {
  if (!ok_ || request.text.empty() || request.fontSize <= 0 || !(request.scale > 0)) return nullptr;
  const std::string key = Key(request);
  auto it = layouts_.find(key);
  // A layout that came out empty for want of a font is cached as well, which avoids trying and
  // logging again on each frame.
  if (it == layouts_.end()) it = layouts_.emplace(key, Cached{Build(request), frame_}).first;
  it->second.lastUsed = frame_;
  return it->second.layout.get();
}

void TextRenderer::EndFrame() {
  ++frame_;
  if (layouts_.size() > kMaxLayouts) {
    // The counter was raised first, so frame_ - 1 marks the layouts of the frame just drawn, and
    // these stay.
    std::erase_if(layouts_, [&](const auto& e) { return e.second.lastUsed < frame_ - 1; });
  } else if (frame_ % 60 == 0) {
    std::erase_if(layouts_, [&](const auto& e) { return e.second.lastUsed < frame_ - kKeepFrames; });
  }
}

std::unique_ptr<TextLayout> TextRenderer::Build(const TextRequest& request) {
  auto layout = std::make_unique<TextLayout>();
  std::vector<TextRun> runs = ParseRichText(request.text, request.richText, request.fontSize);
  if (runs.empty()) return layout;
  // Sizes are scaled before the font is opened, so glyphs are rendered at their final pixel size;
  // at least 1, however small the scale.
  auto pixels = [&](int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * request.scale))); };
  std::vector<TTF_Font*> fonts;
  for (const auto& run : runs) fonts.push_back(Font(FaceOf(request.font, run.bold), pixels(run.size), run.italic));
  TTF_Font* baseFont = Font(FaceOf(request.font, false), pixels(request.fontSize), false);
  // One font that fails to open gives up the whole text, since the steps below use the fonts
  // without checking them.
  if (!baseFont || std::find(fonts.begin(), fonts.end(), nullptr) != fonts.end()) return layout;

  // The lines below keep pointers into this vector, so nothing may be added to it after the
  // measuring.
  std::vector<Atom> atoms = Atoms(runs);
  for (auto& a : atoms) {
    if (a.newline) continue;
    int h = 0;
    TTF_SizeUTF8(fonts[a.run], a.text.c_str(), &a.width, &h);
  }

  // Greedy wrapping: a word that does not fit starts a new line; spaces at a wrap are dropped.
  struct Line {
    std::vector<const Atom*> atoms;
  };
  std::vector<Line> lines(1);
  int x = 0;
  bool wrapped = false;
  // Trailing spaces would otherwise count in the width and push centred or right-aligned text to
  // the left.
  auto finish = [&](Line& line) {
    while (!line.atoms.empty() && line.atoms.back()->space) line.atoms.pop_back();
  };
  for (const Atom& a : atoms) {
    if (a.newline) {
      finish(lines.back());
      lines.emplace_back();
      x = 0;
      wrapped = false;
      continue;
    }
    // Only spaces after an automatic wrap are dropped; after a line break in the text, or at its
    // start, they stay as indentation.
    if (a.space && wrapped && lines.back().atoms.empty()) continue;
    // With a box of 100 and x at 95, a word of 20 would end at 115 and moves to a new line. A word
    // wider than the box stays whole on a line of its own, as an empty line is not wrapped again.
    // A width of zero or less turns wrapping off.
    if (!a.space && request.boxWidth > 0 && x + a.width > request.boxWidth && !lines.back().atoms.empty()) {
      finish(lines.back());
      lines.emplace_back();
      x = 0;
      wrapped = true;
    }
    lines.back().atoms.push_back(&a);
    x += a.width;
  }
  finish(lines.back());

  const float spacing = request.lineSpacing > 0 ? request.lineSpacing : 1;
  std::vector<int> ascents(lines.size()), heights(lines.size());
  float total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line has no run to take its height from, so it uses the base font.
    int ascent = TTF_FontAscent(baseFont), skip = TTF_FontLineSkip(baseFont);
    if (!lines[i].atoms.empty()) {
      ascent = 0;
      skip = 0;
      for (const Atom* a : lines[i].atoms) {
        ascent = std::max(ascent, TTF_FontAscent(fonts[a->run]));
        skip = std::max(skip, TTF_FontLineSkip(fonts[a->run]));
      }
    }
    ascents[i] = ascent;
    // Spacing applies between lines and not below the last: three lines of 20 with spacing 1.5
    // take 30 + 30 + 20 = 80.
    heights[i] = static_cast<int>(std::lround(skip * (i + 1 < lines.size() ? spacing : 1.0f)));
    total += static_cast<float>(heights[i]);
  }

  const float ax = AlignX(request.alignment), ay = AlignY(request.alignment);
  // Text taller than the box gets a negative start unless it is aligned to the top: 80 in a box of
  // 50, centred, begins at -15 and sticks out equally at both ends.
  float y = std::round((static_cast<float>(request.boxHeight) - total) * ay);
  // Glyphs are rendered white and a run's colour is stored beside the texture, so the texture
  // itself does not depend on colour.
  const SDL_Color white{255, 255, 255, 255};
  float widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // Neighbouring atoms of one run become one piece, measured whole: words measured one by one
    // round each advance and add up narrower than the piece renders.
    struct Segment {
      size_t run;
      std::string text;
      int width = 0;
    };
    std::vector<Segment> segments;
    int lineWidth = 0;
    for (size_t j = 0; j < line.atoms.size();) {
      Segment seg{line.atoms[j]->run, {}, 0};
      size_t k = j;
      for (; k < line.atoms.size() && line.atoms[k]->run == seg.run; ++k) seg.text += line.atoms[k]->text;
      j = k;
      int h = 0;
      TTF_SizeUTF8(fonts[seg.run], seg.text.c_str(), &seg.width, &h);
      lineWidth += seg.width;
      segments.push_back(std::move(seg));
    }
    // Each line is aligned by its own width, and whole pixels keep the glyphs from being blurred
    // by resampling.
    float px = std::round((static_cast<float>(request.boxWidth) - static_cast<float>(lineWidth)) * ax);
    widest = std::max(widest, static_cast<float>(lineWidth));
    for (const Segment& seg : segments) {
      TTF_Font* font = fonts[seg.run];
      // A segment of blanks needs no texture, but px still moves on by its width below.
      if (seg.text.find_first_not_of(" \t") != std::string::npos) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, seg.text.c_str(), white)) {
          TextPiece piece;
          piece.texture = SDL_CreateTextureFromSurface(renderer_, surface);
          // Moves a smaller font down so that baselines meet: with a line ascent of 30 and a font
          // ascent of 18, the piece starts 12 pixels lower.
          piece.rect = {px, y + static_cast<float>(ascents[i] - TTF_FontAscent(font)), static_cast<float>(surface->w),
                        static_cast<float>(surface->h)};
          SDL_FreeSurface(surface);
          if (piece.texture) {
            SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
            piece.hasColor = runs[seg.run].hasColor;
            piece.color = runs[seg.run].color;
            // From here the layout owns the texture and frees it in its destructor; the pieces
            // themselves are plain copies.
            layout->pieces.push_back(piece);
          }
        }
      }
      px += static_cast<float>(seg.width);
    }
    y += static_cast<float>(heights[i]);
  }
  // The size of the text itself, which may be smaller or larger than the requested box.
  layout->width = widest;
  layout->height = total;
  layout->lines = static_cast<int>(lines.size());
  return layout;
}

}  // namespace platform::desktop
