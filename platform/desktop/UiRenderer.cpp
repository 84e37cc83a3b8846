/*
 * Turns the active canvases and the immediate-mode GUI commands into a list of primitives in
 * window pixels, then plays that list on the SDL renderer. Prepare builds the list in current_ and
 * reports whether it differs from drawn_, the list last shown; Render plays it and swaps the two,
 * so Prepare has to come before each Render. Prepare fills controls_ and viewports_ before Walk
 * descends each root canvas, because image drawing and clipping look them up there. Elements are
 * described in their own units, y up from the bottom left, and a Quad maps them to the window,
 * where y runs down. Images come from a picture file, a cached shape texture or plain outlines, in
 * that order of preference.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform::desktop {
namespace {

constexpr float kPi = 3.14159265358979f;
// Light, so the model's default dark label colour reads on it.
const Color kBackground{0.92f, 0.93f, 0.95f, 1};

// Alpha is left alone, so shading a control does not change how transparent it is.
Color Scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Moves each channel the share t of the way to white: 0.5 with t = 0.1 becomes 0.55. Alpha is
// kept.
Color Lighter(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
// Unlike the two helpers above, this multiplies alpha as well, so a translucent tint makes the
// result more translucent.
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The inset must not exceed half the shorter side, or the size turns negative; DrawBody caps it
// before calling.
Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

// The outline is taken by value, so the caller's points stay where they are.
Outline Offset(Outline o, Vector2 by) {
  for (auto& p : o) p = p + by;
  return o;
}

// One segment for each four pixels of radius, held between 2 and 10: a radius of 10 pixels gives
// ceil(2.5) = 3.
int CornerSegments(float radiusPixels) { return std::clamp(static_cast<int>(std::ceil(radiusPixels / 4)), 2, 10); }

// The outline comes back in element units; pixelsPerUnit only decides how finely curves are
// divided.
Outline ShapeOutline(const SpriteStyle& style, const Rect& r, float pixelsPerUnit) {
  switch (style.shape) {
    case SpriteStyle::Shape::Ellipse: {
      // Pi times the mean of the two sides approximates the perimeter, and one segment covers
      // about six pixels of it. A 100 by 60 ellipse at one pixel per unit has about 251 pixels,
      // hence 41 segments.
      const float perimeter = kPi * (std::fabs(r.width) + std::fabs(r.height)) * 0.5f * pixelsPerUnit;
      return EllipseOutline(r, std::clamp(static_cast<int>(perimeter / 6), 16, 96));
    }
    case SpriteStyle::Shape::Rounded:
      return RoundedOutline(r, style.radius, CornerSegments(style.radius * pixelsPerUnit));
    default:
      return RectOutline(r);
  }
}

// The parts of an outline a filled image shows; empty when it shows nothing.
std::vector<Outline> FillParts(const Outline& outline, const Image& image, float w, float h) {
  // ClipOutline keeps the side its normal points to, from the given distance on. With w = 100 and
  // a horizontal fill of 0.3, origin 1 keeps x >= 70, and other origins keep -x >= -30, which is x
  // <= 30.
  const float fill = image.fillAmount();
  if (image.type != Image::Type::Filled || fill >= 1) return {outline};
  if (fill <= 0) return {};
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      return {image.fillOrigin == 1 ? ClipOutline(outline, {1, 0}, (1 - fill) * w)
                                    : ClipOutline(outline, {-1, 0}, -fill * w)};
    case Image::FillMethod::Vertical:
      return {image.fillOrigin == 1 ? ClipOutline(outline, {0, 1}, (1 - fill) * h)
                                    : ClipOutline(outline, {0, -1}, -fill * h)};
    default:
      break;
  }
  // Radial fills sweep clockwise from the origin around a pivot, in the rectangle's own proportions.
  Vector2 pivot{0.5f, 0.5f};
  float start = 0, sweep = 2 * kPi;
  // The mask keeps the index inside the four-entry tables for any origin value; 5 becomes 1.
  const int origin = image.fillOrigin & 3;
  if (image.fillMethod == Image::FillMethod::Radial360) {
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    start = starts[origin];
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    // Pivots are the middles of the bottom, left, top and right edges, a different order from the
    // full-circle table. From the bottom pivot the sweep starts pointing left (pi) and turns over
    // the top to the right (0).
    const Vector2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
    pivot = pivots[origin];
    start = starts[origin];
    sweep = kPi;
  } else {
    // Pivots are the corners bottom left, top left, top right and bottom right. Each start angle
    // runs along one edge, so a quarter turn clockwise ends on the other edge.
    const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
    pivot = pivots[origin];
    start = starts[origin];
    sweep = kPi / 2;
  }
  // The sweep is measured in a unit square, so 45 degrees from a corner always points at the
  // opposite corner, whatever the element's proportions. A side without positive length maps to 0
  // instead of dividing by it.
  Outline normalized = outline;
  for (auto& p : normalized) p = {w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0};
  std::vector<Outline> parts;
  const float total = sweep * fill;
  // Two half-plane clips can only cut a wedge narrower than a half turn, so the sweep is split
  // into quarter turns. A full-circle fill of 0.6 is 216 degrees: wedges of 90, 90 and 36. The
  // small tolerance stops rounding from adding an empty last wedge.
  for (float done = 0; done < total - 1e-5f; done += kPi / 2) {
    // Angles fall as the sweep advances because clockwise is the negative direction with y up; b
    // is therefore the later edge of the wedge.
    const float a = start - done, b = start - std::min(total, done + kPi / 2);
    const Vector2 da{std::cos(a), std::sin(a)}, db{std::cos(b), std::sin(b)};
    // Left of the ray at b, right of the ray at a.
    Outline part = ClipOutline(normalized, {-db.y, db.x}, -db.y * pivot.x + db.x * pivot.y);
    part = ClipOutline(part, {da.y, -da.x}, da.y * pivot.x - da.x * pivot.y);
    // Fewer than three points enclose no area, which happens where the wedge misses the outline.
    if (part.size() < 3) continue;
    // Back from the unit square to element units, which the quad expects.
    for (auto& p : part) p = {p.x * w, p.y * h};
    parts.push_back(std::move(part));
  }
  return parts;
}

// Rectangles that do not meet give an empty one, so a viewport lying outside its parent's clip
// ends up with a clip of no area.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

}  // namespace

// The renderer is borrowed and has to outlive this object, whose cached textures belong to it.
// Loading the assets here gives the sprite folder and styles their values before the first
// Prepare.
UiRenderer::UiRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      text_(std::make_unique<TextRenderer>(renderer)),
      shapes_(std::make_unique<ShapeCache>(renderer)) {
  ReloadAssets();
}

// Entries without a texture are failed loads that were remembered, so there is nothing to free for
// them.
UiRenderer::~UiRenderer() {
  for (auto& [name, picture] : pictures_)
    if (picture.texture) SDL_DestroyTexture(picture.texture);
  for (auto& [key, entry] : runTimePictures_)
    if (entry.picture.texture) SDL_DestroyTexture(entry.picture.texture);
}

// Entries are keyed by the texture's address, so those whose source has died are swept out first;
// otherwise a new texture at a reused address could be mistaken for the old one. The sweep runs on
// each call, even when the argument is null.
const UiRenderer::Picture* UiRenderer::PictureOf(const std::shared_ptr<Texture2D>& texture) {
  for (auto it = runTimePictures_.begin(); it != runTimePictures_.end();) {
    if (it->second.source.expired()) {
      if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
      it = runTimePictures_.erase(it);
    } else {
      ++it;
    }
  }
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  auto& entry = runTimePictures_[texture.get()];
  // The upload is reused while the apply count is unchanged. Pixel edits that do not raise that
  // count are not picked up here.
  if (entry.picture.texture && entry.applied == texture->applyCount()) return &entry.picture;
  if (entry.picture.texture) SDL_DestroyTexture(entry.picture.texture);
  // Overwriting the whole entry also clears the texture pointer just destroyed. If creating the
  // new one fails below, the entry holds null and the next call tries again.
  entry = RunTimePicture{texture, texture->applyCount(), {}};
  const int w = texture->width(), h = texture->height();
  std::vector<Color32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
  const auto& pixels = texture->GetPixels32();
  // Rows are stored bottom up but SDL wants them top down, so row y goes to h - 1 - y: with three
  // rows, row 0 lands in row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
  entry.picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!entry.picture.texture) return nullptr;
  SDL_UpdateTexture(entry.picture.texture, nullptr, rows.data(), w * 4);
  SDL_SetTextureBlendMode(entry.picture.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.picture.texture, SDL_ScaleModeLinear);
  entry.picture.width = w;
  entry.picture.height = h;
  return &entry.picture;
}

// Transparency is tested before the lookup, so an invisible image costs no upload. The texture is
// stretched over the whole element, and control states do not tint it.
void UiRenderer::DrawRawImage(const RawImage& image, const Quad& quad, float w, float h, float alpha) {
  const float a = image.color().a * alpha;
  if (a <= 0) return;
  const Picture* picture = PictureOf(image.texture());
  if (!picture) return;
  ++stats_.images;
  current_.Texture(picture->texture, quad, Rect{0, 0, w, h}, SDL_FRect{0, 0, 1, 1}, ToSdl(image.color(), alpha));
}

void UiRenderer::ReloadAssets() {
  // Textures are destroyed before the map is cleared, since the map holds plain pointers and would
  // otherwise leak them. Pictures of run-time textures stay, as they do not come from the sprite
  // folder.
  for (auto& [name, picture] : pictures_)
    if (picture.texture) SDL_DestroyTexture(picture.texture);
  pictures_.clear();
  spriteFolder_ = Resources::Root() / "Sprites";
  styles_ = SpriteStyles{};
  styles_.Load(spriteFolder_ / "Styles.json");
  // Makes the next Prepare report a change even if its list compares equal to the last one shown,
  // so reloaded assets reach the window.
  drawnAny_ = false;
}

// Looks a sprite up by name and loads its file on first use. Failures are remembered as entries
// without a texture, so a missing file is tried once and not again until ReloadAssets.
const UiRenderer::Picture* UiRenderer::PictureOf(const std::string& sprite) {
  auto it = pictures_.find(sprite);
  if (it == pictures_.end()) {
    Picture picture;
    // Names come from content; only plain file names are looked up.
    const bool plainName = !sprite.empty() && sprite.find('/') == std::string::npos &&
                           sprite.find('\\') == std::string::npos && sprite != "." && sprite != "..";
    const auto path = spriteFolder_ / (sprite + ".png");
    if (plainName && Files::Exists(path)) {
      auto bytes = Files::ReadAllBytes(path);
      auto texture = Texture2D::Create(1, 1);
      if (bytes && texture && texture->LoadImage(*bytes)) {
        // The size is read after LoadImage, because the texture was created as a 1 by 1
        // placeholder.
        const int w = texture->width(), h = texture->height();
        // Engine textures keep rows bottom up; SDL's run top down.
        std::vector<Color32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
        const auto& pixels = texture->GetPixels32();
        for (int y = 0; y < h; ++y)
          std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                      rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
        picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (picture.texture) {
          SDL_UpdateTexture(picture.texture, nullptr, rows.data(), w * 4);
          SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
          picture.width = w;
          picture.height = h;
        }
      }
    }
    // Stored whether or not loading worked; the null texture is what marks the name as having no
    // picture.
    it = pictures_.emplace(sprite, picture).first;
  }
  return it->second.texture ? &it->second : nullptr;
}

// Builds the next frame without showing it and returns whether it needs showing, so the caller can
// skip Render while nothing moves.
bool UiRenderer::Prepare() {
  stats_ = {};
  SDL_GetRendererOutputSize(renderer_, &outWidth_, &outHeight_);
  // A viewport without area means the whole output is used.
  screen_ = viewport_.w > 0 && viewport_.h > 0 ? viewport_ : SDL_Rect{0, 0, outWidth_, outHeight_};
  letterboxed_ = screen_.x != 0 || screen_.y != 0 || screen_.w != outWidth_ || screen_.h != outHeight_;
  // Window pixels per logical screen pixel: a 1280 pixel wide area for a logical width of 640
  // gives 2. An unset logical size falls back to 1.
  scaleX_ = Screen::width() > 0 ? static_cast<float>(screen_.w) / static_cast<float>(Screen::width()) : 1;
  scaleY_ = Screen::height() > 0 ? static_cast<float>(screen_.h) / static_cast<float>(Screen::height()) : 1;
  const Camera* main = Camera::main();
  const SDL_Color background = ToSdl(main ? main->backgroundColor : kBackground);
  if (letterboxed_) {
    // Bars around the screen; nothing of the screen reaches into them.
    current_.Clear(SDL_Color{0, 0, 0, 255});
    Quad whole;
    // The origin is the bottom left corner of the screen area and the y axis points up the window,
    // like the quads of all other elements.
    whole.origin = {static_cast<float>(screen_.x), static_cast<float>(screen_.y + screen_.h)};
    whole.ax = {1, 0};
    whole.ay = {0, -1};
    const float w = static_cast<float>(screen_.w), h = static_cast<float>(screen_.h);
    current_.Fill(whole, RectOutline({0, 0, w, h}), h, background, background, 0);
    // This clip stays in force during the canvas walk, so viewports are intersected with it and
    // cannot reach the bars.
    current_.SetClip(screen_);
  } else {
    current_.Clear(background);
  }

  // The state each control shows, on the graphic that shows it.
  controls_.clear();
  const Selectable* hovered = nullptr;
  // Hover needs a mouse and no touches, so a finger on the screen does not also leave a control
  // highlighted.
  if (Input::mousePresent() && Input::touchCount() == 0) {
    const Vector3 m = Input::mousePosition();
    hovered = EventSystem::ControlAt({m.x, m.y});
  }
  for (auto* control : FindObjectsOfType<Selectable>()) {
    // The state is recorded for the graphic that displays it: the control's target, or else a
    // graphic on its own object. A control with neither shows no state.
    const Graphic* graphic = control->targetGraphic.get();
    if (!graphic) graphic = control->GetComponent<Graphic>();
    if (!graphic) continue;
    // Disabled wins over pressed, and pressed over hovered. If two controls share a graphic, the
    // one visited last decides.
    ControlState state = ControlState::Normal;
    if (!control->IsInteractable()) state = ControlState::Disabled;
    else if (EventSystem::IsPressed(control)) state = ControlState::Pressed;
    else if (control == hovered) state = ControlState::Hovered;
    controls_[graphic] = state;
  }
  viewports_.clear();
  // Presence in the map is what makes an object clip its children. Scroll views enter here without
  // needing a mask of their own.
  for (auto* scroll : FindObjectsOfType<ScrollRect>())
    if (auto* view = scroll->viewRect()) viewports_[view->gameObject()] = true;
  for (auto* mask : FindObjectsOfType<RectMask2D>())
    if (mask->enabled()) viewports_[mask->gameObject()] = true;

  std::vector<Canvas*> roots;
  // Nested canvases are skipped because Walk reaches them through their parents; listing them here
  // would draw them twice.
  for (auto* canvas : FindObjectsOfType<Canvas>())
    if (canvas->enabled() && canvas->isRootCanvas()) roots.push_back(canvas);
  // Overlay canvases sort last and so land on top: an overlay of order 0 covers a camera canvas of
  // order 5. The stable sort keeps equal canvases in the order they were found.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* canvas : roots) {
    // Without a camera, QuadOf takes world positions as screen positions.
    const Camera* camera = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera.get();
    Walk(canvas->gameObject(), 1, camera, true);
  }
  // GUI commands come after the canvases so they lie on top of them.
  DrawGui();
  // Ending the frame after the last lookup lets the caches see what this frame used before they
  // drop idle entries; the list built above still refers to those textures.
  text_->EndFrame();
  shapes_->EndFrame();

  stats_.vertices = current_.vertexCount();
  stats_.batches = current_.batchCount();
  return !drawnAny_ || !(current_ == drawn_);
}

// After the swap, current_ holds an older list. Calling this twice without a Prepare in between
// would show that older frame.
void UiRenderer::Render() {
  current_.Render(renderer_);
  std::swap(current_, drawn_);
  drawnAny_ = true;
}

// Works out how the element maps to the window and returns false when it has no usable area. Width
// and height may be negative, which is why callers take absolute values for pixel sizes.
bool UiRenderer::QuadOf(GameObject* object, const Camera* camera, Quad& quad, float& width, float& height) const {
  auto* rt = object->GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->rect();
  width = r.width;
  height = r.height;
  // Written as negated comparisons so that NaN sizes are rejected too; this also guards the
  // divisions below.
  if (!(std::fabs(width) > 1e-4f) || !(std::fabs(height) > 1e-4f)) return false;
  const auto corners = rt->GetWorldCorners();  // bottom left, top left, top right, bottom right
  // Screen positions run up and window positions run down, so y is subtracted from the bottom
  // edge. With the screen area 720 high at y = 0 and scaleY_ 2, a screen y of 100 lands at 520.
  auto window = [&](const Vector3& world) {
    const Vector2 s = camera ? RectTransformUtility::WorldToScreenPoint(camera, world) : Vector2{world.x, world.y};
    return Vector2{static_cast<float>(screen_.x) + s.x * scaleX_,
                   static_cast<float>(screen_.y + screen_.h) - s.y * scaleY_};
  };
  // Three corners fix a parallelogram, so the top right one is not needed.
  const Vector2 bl = window(corners[0]), tl = window(corners[1]), br = window(corners[3]);
  quad.origin = bl;
  // Each axis is the window distance covered by one element unit, including scale and rotation:
  // 100 units spanning 200 pixels give (2, 0).
  quad.ax = (br - bl) / width;
  quad.ay = (tl - bl) / height;
  return std::isfinite(quad.origin.x) && std::isfinite(quad.origin.y) && std::isfinite(quad.ax.x) &&
         std::isfinite(quad.ay.y);
}

// Clips are upright rectangles, so a rotated viewport clips to the box around its four corners.
SDL_Rect UiRenderer::WindowRect(const Quad& quad, float width, float height) const {
  const Vector2 a = quad.Map({0, 0}), b = quad.Map({width, height});
  const Vector2 c = quad.Map({width, 0}), d = quad.Map({0, height});
  const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  // Edges are rounded and the size taken from their difference, so neighbours sharing an edge
  // leave no gap. From 10.4 to 20.6 gives x = 10 and width 11, where rounding the width alone
  // would give 10.
  const int ix = static_cast<int>(std::lround(x0)), iy = static_cast<int>(std::lround(y0));
  return {ix, iy, std::max(0, static_cast<int>(std::lround(x1)) - ix), std::max(0, static_cast<int>(std::lround(y1)) - iy)};
}

// Draws an object before its children, so children cover their parents and later siblings cover
// earlier ones.
void UiRenderer::Walk(GameObject* object, float groupAlpha, const Camera* camera, bool isRoot) {
  if (!object->activeInHierarchy()) return;
  // The root was already checked for being enabled when Prepare collected it.
  if (!isRoot)
    for (auto* c : object->GetComponents<Canvas>())
      if (!c->enabled()) return;  // a switched-off nested canvas hides its tree
  float own = 1;
  bool ignoreParents = false;
  // Several enabled groups on one object multiply, and a single one ignoring its parents is enough
  // to drop the inherited alpha.
  for (auto* g : object->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    own *= g->alpha;
    ignoreParents = ignoreParents || g->ignoreParentGroups;
  }
  // With an inherited 0.5 and an own 0.5 the result is 0.25, or 0.5 when parents are ignored.
  const float alpha = std::clamp((ignoreParents ? 1.0f : groupAlpha) * own, 0.0f, 1.0f);
  if (alpha <= 0) return;

  Quad quad;
  float w = 0, h = 0;
  // An object without a usable rectangle draws nothing itself, but its children are still visited
  // because they have rectangles of their own.
  const bool placed = QuadOf(object, camera, quad, w, h);
  if (placed) {
    for (const auto& component : object->components()) {
      if (component->IsDestroyed() || !component->enabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(component.get())) DrawImage(*image, quad, w, h, alpha);
      else if (auto* raw = dynamic_cast<const RawImage*>(component.get())) DrawRawImage(*raw, quad, w, h, alpha);
      else if (auto* text = dynamic_cast<const Text*>(component.get())) DrawText(*text, quad, w, h, alpha);
    }
  }

  // The clip is set after the object's own graphics, so a viewport limits its children and not its
  // own background.
  const auto saved = current_.clip();
  if (viewports_.count(object)) {
    // A viewport that cannot be placed gets an empty clip rather than none, which keeps its
    // content from spilling over the screen.
    SDL_Rect r = placed ? WindowRect(quad, w, h) : SDL_Rect{0, 0, 0, 0};
    if (saved) r = Intersect(r, *saved);
    current_.SetClip(r);
  }
  for (const auto& child : object->children()) Walk(child.get(), alpha, camera, false);
  // Restoring the earlier clip keeps this viewport from affecting siblings.
  current_.SetClip(saved);
}

void UiRenderer::DrawImage(const Image& image, const Quad& quad, float w, float h, float alpha) {
  Color colour = image.color();
  ControlState state = ControlState::Normal;
  // Graphics that no control uses are absent from the map and stay Normal.
  if (auto it = controls_.find(&image); it != controls_.end()) state = it->second;
  switch (state) {
    case ControlState::Pressed:
      colour = Scaled(colour, 0.78f);
      break;
    case ControlState::Hovered:
      colour = Lighter(colour, 0.1f);
      break;
    case ControlState::Disabled:
      // Darkening and then lightening flattens contrast: a channel of 1 becomes 0.85 and a channel
      // of 0 becomes 0.25.
      colour = Lighter(Scaled(colour, 0.8f), 0.25f);
      colour.a *= 0.6f;
      break;
    default:
      break;
  }
  const float a = colour.a * alpha;
  if (a <= 0) return;
  ++stats_.images;
  const Rect whole{0, 0, w, h};

  // A picture file takes precedence over a style of the same name; the drawn body is used only
  // without one.
  if (const Picture* picture = PictureOf(image.sprite())) {
    Rect local = whole;
    // The picture is centred and shrunk along the longer direction. A square picture in a 200 by
    // 100 element gets x = 50 and a width of 100.
    if (image.preserveAspect && picture->height > 0 && h != 0) {
      const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
      if (w / h > aspect) local = {(w - h * aspect) / 2, 0, h * aspect, h};
      else local = {0, (h - w / aspect) / 2, w, w / aspect};
    }
    SDL_FRect uv{0, 0, 1, 1};
    const float fill = image.type == Image::Type::Filled ? image.fillAmount() : 1;
    if (fill <= 0) return;
    // Radial sectors turn around the element's pivot rather than the picture's, so they are cut
    // from the full rectangle first and then trimmed to the area the picture covers.
    if (fill < 1 && image.fillMethod != Image::FillMethod::Horizontal && image.fillMethod != Image::FillMethod::Vertical) {
      // The radial sectors of the element, cut to where the picture is drawn.
      for (Outline part : FillParts(RectOutline(whole), image, w, h)) {
        part = ClipOutline(part, {1, 0}, local.xMin());
        part = ClipOutline(part, {-1, 0}, -local.xMax());
        part = ClipOutline(part, {0, 1}, local.yMin());
        part = ClipOutline(part, {0, -1}, -local.yMax());
        current_.TexturePart(picture->texture, quad, part, local, uv, ToSdl(colour, alpha));
      }
      return;
    }
    // Position and texture coordinates shrink together, so the picture is cut off and not
    // squeezed. A fill of 0.25 from origin 1 shows the right quarter, with u starting at 0.75.
    if (fill < 1 && image.fillMethod == Image::FillMethod::Horizontal) {
      if (image.fillOrigin == 1) {
        local = {local.x + local.width * (1 - fill), local.y, local.width * fill, local.height};
        uv = {1 - fill, 0, fill, 1};
      } else {
        local.width *= fill;
        uv.w = fill;
      }
    } else if (fill < 1 && image.fillMethod == Image::FillMethod::Vertical) {
      // Texture rows run down while the element runs up, so origin 1 keeps v from 0 and moves the
      // rectangle up, while a fill from the bottom starts at v = 1 - fill.
      if (image.fillOrigin == 1) {
        local = {local.x, local.y + local.height * (1 - fill), local.width, local.height * fill};
        uv.h = fill;
      } else {
        local.height *= fill;
        uv = {0, 1 - fill, 1, fill};
      }
    }
    current_.Texture(picture->texture, quad, local, uv, ToSdl(colour, alpha));
    return;
  }

  static const SpriteStyle plain = SpriteStyles::Plain();
  // Images without a sprite name share one plain style and skip the lookup.
  const SpriteStyle& style = image.sprite().empty() ? plain : styles_.Find(image.sprite());
  if (style.shape != SpriteStyle::Shape::None) DrawBody(image, style, quad, w, h, colour, state, alpha);
  if (!style.text.empty()) {
    const std::string caption = styles_.Caption(image.sprite());
    // A style's text size is a share of the element's height: 0.5 on a height of 60 gives 30. The
    // minimum of 1 keeps DrawLabel from rejecting a tiny caption.
    const int size = std::max(1, static_cast<int>(std::lround(style.textSize * std::fabs(h))));
    // Multiplying by the state colour makes the caption dim and fade together with its control.
    DrawLabel(caption, "", true, size, TextAnchor::MiddleCenter, 1, Times(style.textColor, colour), quad, w, h, alpha);
  }
}

// Paints from back to front: shadow, handle, border, face. Later parts hide the overlapping edges
// of earlier ones, so the order matters.
void UiRenderer::DrawBody(const Image& image, const SpriteStyle& style, const Quad& quad, float w, float h,
                          const Color& colour, ControlState state, float alpha) {
  const Rect whole{0, 0, w, h};
  const float ppu = quad.pixelsPerUnit();
  const Color fill = Times(colour, style.fill);
  const bool radial = image.type == Image::Type::Filled && image.fillAmount() < 1 &&
                      image.fillMethod != Image::FillMethod::Horizontal && image.fillMethod != Image::FillMethod::Vertical;
  // The cached texture is tried first. Radial fills cannot use it because DrawShape only cuts
  // along straight horizontal or vertical lines, and a false result falls through to outlines.
  if (!image.sprite().empty() && !radial &&
      DrawShape(image, style, quad, w, h, fill, state == ControlState::Pressed, alpha))
    return;
  const bool hard = style.shape == SpriteStyle::Shape::Rect && quad.axisAligned();
  // Softens edges over one window pixel, expressed in element units: 0.5 at two pixels per unit.
  // Upright rectangles have no slanted edges and stay hard.
  const float feather = hard ? 0 : 1 / ppu;
  // Everything passes through FillParts here, so shadow, border and face are cut at the same
  // place.
  auto fillOutline = [&](const Outline& outline, Color bottom, Color top, float soft) {
    for (const auto& part : FillParts(outline, image, w, h))
      current_.Fill(quad, part, h, ToSdl(bottom, alpha), ToSdl(top, alpha), soft);
  };

  // A handle takes the top band; the body sits below it.
  Rect body = whole;
  const bool handle = style.handle > 0 && image.type != Image::Type::Filled;
  // Limited by both sides so a narrow element does not get a tall handle: 100 by 100 gives 20,
  // while 40 by 200 gives 12.
  const float band = handle ? std::min(h * 0.2f, w * 0.3f) : 0;
  body.height -= band;
  const bool pressed = state == ControlState::Pressed;
  const float drop = pressed ? style.shadow * 0.6f : 0;  // a pressed control sinks onto its shadow
  body.y -= drop;

  if (style.shadow > 0 && !pressed) {
    // With y up, the negative offset puts the shadow below, and slightly to the right. It is
    // shaped from the whole rectangle, so it lies behind the handle band as well.
    const Outline shadow = Offset(ShapeOutline(style, whole, ppu), {style.shadow * 0.3f, -style.shadow});
    fillOutline(shadow, Color(0, 0, 0, 0.3f), Color(0, 0, 0, 0.3f), std::max(feather, style.shadow * 0.6f));
  }
  if (handle) {
    const Color dark = Scaled(fill, 0.55f);
    // The bars are kept at least one window pixel thick so they do not vanish on small elements.
    const float hw = w * style.handle, thick = std::max(band * 0.4f, 1 / ppu), x0 = (w - hw) / 2;
    // The posts run half a band into the body. The body is painted afterwards and hides their
    // lower ends, so no gap shows at the joint.
    const float top = h - drop, postBottom = body.yMax() - band * 0.5f;
    const float r = thick / 2;
    const int seg = CornerSegments(r * ppu);
    fillOutline(RoundedOutline({x0, top - thick, hw, thick}, r, seg), dark, dark, feather);
    fillOutline(RoundedOutline({x0, postBottom, thick, top - postBottom}, r, seg), dark, dark, feather);
    fillOutline(RoundedOutline({x0 + hw - thick, postBottom, thick, top - postBottom}, r, seg), dark, dark, feather);
  }
  // The face runs from a lighter top to a darker bottom; a gradient of 0 makes both equal to the
  // fill.
  const Color top = Lighter(fill, style.gradient), bottom = Scaled(fill, 1 - style.gradient);
  if (style.border > 0) {
    // A border colour from the style takes only the alpha of the control's colour, so tints do not
    // alter its hue; without one, the border is a darker fill.
    const Color edge = style.borderColor ? Times(*style.borderColor, Color(1, 1, 1, colour.a)) : Scaled(fill, 0.6f);
    // The border is the full shape with the face painted over it, not a stroked line.
    fillOutline(ShapeOutline(style, body, ppu), edge, edge, feather);
    SpriteStyle inner = style;
    // Reducing the radius by the border keeps both curves concentric: radius 8 with border 2
    // leaves 6 inside.
    inner.radius = std::max(0.0f, style.radius - style.border);
    // Capped at half the shorter side so a thick border cannot turn the face inside out.
    const Rect in = Inset(body, std::min(style.border, std::min(body.width, body.height) * 0.5f));
    fillOutline(ShapeOutline(inner, in, ppu), bottom, top, inner.shape == SpriteStyle::Shape::Rect ? 0 : feather);
  } else {
    fillOutline(ShapeOutline(style, body, ppu), bottom, top, feather);
  }
}

// Returns true once the element is dealt with, also when its fill is empty, and false when there
// is no texture and the caller has to draw outlines.
bool UiRenderer::DrawShape(const Image& image, const SpriteStyle& style, const Quad& quad, float w, float h,
                           const Color& fill, bool pressed, float alpha) {
  const float ppu = quad.pixelsPerUnit();
  const int wpx = static_cast<int>(std::lround(std::fabs(w) * ppu)), hpx = static_cast<int>(std::lround(std::fabs(h) * ppu));
  const ShapeTexture* shape = shapes_->Get(style, wpx, hpx, ppu, fill, pressed);
  if (!shape) return false;
  const float fillAmount = image.type == Image::Type::Filled ? image.fillAmount() : 1;
  if (fillAmount <= 0) return true;
  // Texture pixels in element units.
  const float ux = w / static_cast<float>(wpx), uy = h / static_cast<float>(hpx);
  float x0 = 0, x1 = static_cast<float>(shape->width), y0 = 0, y1 = static_cast<float>(shape->height);  // rows down
  if (fillAmount < 1 && image.fillMethod == Image::FillMethod::Horizontal) {
    // The texture has padding around the element, so the cut is measured from padLeft. With
    // padding 4, 100 pixels and a fill of 0.3, the left origin ends at column 34 and origin 1
    // starts at column 74.
    const float cut = shape->padLeft + (image.fillOrigin == 1 ? 1 - fillAmount : fillAmount) * static_cast<float>(wpx);
    (image.fillOrigin == 1 ? x0 : x1) = cut;
  } else if (fillAmount < 1 && image.fillMethod == Image::FillMethod::Vertical) {
    // Rows count down, so the fill is measured up from the element's bottom row. Height 60, bottom
    // padding 6, 50 pixels and a fill of 0.4 put the cut at 54 - 20 = 34, and the rows from there
    // down are kept.
    const float bottomRow = static_cast<float>(shape->height) - shape->padBottom;
    const float cut = bottomRow - (image.fillOrigin == 1 ? 1 - fillAmount : fillAmount) * static_cast<float>(hpx);
    (image.fillOrigin == 1 ? y1 : y0) = cut;
  }
  const float tw = static_cast<float>(shape->width), th = static_cast<float>(shape->height);
  // Converts to element units with y up. The padding falls outside the element: an uncut texture
  // starts at minus padLeft and minus padBottom.
  const Rect local{(x0 - shape->padLeft) * ux, (th - y1 - shape->padBottom) * uy, (x1 - x0) * ux, (y1 - y0) * uy};
  const SDL_FRect uv{x0 / tw, y0 / th, (x1 - x0) / tw, (y1 - y0) / th};
  Quad q = quad;
  if (quad.axisAligned()) q.origin = {std::round(quad.origin.x), std::round(quad.origin.y)};  // whole pixels stay sharp
  // The fill colour was already given to the shape cache, so the texture is drawn in white and
  // only the group alpha is applied.
  current_.Texture(shape->texture, q, local, uv, ToSdl(Color::white(), alpha));
  return true;
}

void UiRenderer::DrawText(const Text& text, const Quad& quad, float w, float h, float alpha) {
  DrawLabel(text.text(), text.font, text.supportRichText, text.fontSize(), text.alignment, text.lineSpacing,
            text.color(), quad, w, h, alpha);
  // The caret is drawn after the label so it lies on top, and only for the text component of the
  // focused field.
  if (const InputField* field = InputField::focused(); field && field->textComponent.get() == &text)
    DrawCaret(text, quad, w, h, alpha);
}

// Needs a focused field, which DrawText has checked. A font size of 0 is turned away because it is
// a divisor below.
void UiRenderer::DrawCaret(const Text& text, const Quad& quad, float w, float h, float alpha) {
  if (!text_->ok() || text.fontSize() <= 0) return;
  const InputField* field = InputField::focused();
  const std::string shown = field->shownText();
  // Measured as the label is drawn: one line in the default face, at the label's pixel size.
  const float ppu = quad.pixelsPerUnit();
  const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * ppu)));
  // Pixels per label unit after rounding. Font size 14 at 1.5 pixels per unit is measured at 21
  // pixels, so widths are divided by 1.5 to return to element units.
  const float unit = static_cast<float>(pixels) / static_cast<float>(text.fontSize());
  // Measures the first bytes of the shown text, so offsets passed in are byte positions and not
  // character counts.
  auto width = [&](size_t bytes) {
    return static_cast<float>(text_->MeasureWidth(std::string_view(shown).substr(0, bytes), pixels)) / unit;
  };
  const float full = width(shown.size());
  float left = 0;
  switch (text.alignment) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      left = (w - full) / 2;
      break;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      left = w - full;
      break;
    default:
      break;
  }
  const float line = static_cast<float>(text.fontSize()) * 1.15f;
  // Starts from vertically centred; since y runs up, upper alignments move the line to h - line
  // and lower ones to 0.
  float bottom = (h - line) / 2;
  if (text.alignment == TextAnchor::UpperLeft || text.alignment == TextAnchor::UpperCenter ||
      text.alignment == TextAnchor::UpperRight)
    bottom = h - line;
  else if (text.alignment == TextAnchor::LowerLeft || text.alignment == TextAnchor::LowerCenter ||
           text.alignment == TextAnchor::LowerRight)
    bottom = 0;
  const Color ink = text.color();
  // The mark lies over text already drawn, hence its low alpha. It reaches two window pixels past
  // the text on each side, so it is visible even for an empty field.
  if (field->allSelected()) {
    const SDL_Color mark = ToSdl(Color(0.25f, 0.5f, 1, 0.35f), alpha);
    current_.Fill(quad, RectOutline({left - 2 / ppu, bottom, full + 4 / ppu, line}), line, mark, mark, 0);
  }
  if (!field->composition().empty()) {
    // Text still being composed is taken to sit at the caret position in the shown text, and its
    // span is underlined there.
    const size_t from = field->caretPosition(), to = from + field->composition().size();
    const float x0 = left + width(from), x1 = left + width(to);
    const SDL_Color under = ToSdl(ink, alpha);
    current_.Fill(quad, RectOutline({x0, bottom, x1 - x0, std::max(2 / ppu, line * 0.05f)}), line, under, under, 0);
  }
  if (!field->caretVisible()) return;
  // Uses the position within the shown text, which also covers composed text, and the bar is
  // centred on it.
  const float x = left + width(field->shownCaret());
  const float thick = std::max(2 / ppu, static_cast<float>(text.fontSize()) * 0.06f);
  const SDL_Color caret = ToSdl(ink, alpha);
  current_.Fill(quad, RectOutline({x - thick / 2, bottom, thick, line}), line, caret, caret, 0);
}

void UiRenderer::DrawLabel(const std::string& label, const std::string& font, bool richText, int fontSize,
                           TextAnchor alignment, float lineSpacing, Color color, const Quad& quad, float w, float h,
                           float alpha) {
  // An empty label or a font size of 0 ends here, before the size is used as a divisor.
  if (label.empty() || fontSize <= 0 || !text_->ok()) return;
  if (color.a * alpha <= 0) return;
  // Glyphs are rendered at whole pixel sizes, in steps once large, so a growing label (a scale
  // punch) does not render a new layout every frame; the steps are stretched to the exact size.
  const float ppu = quad.pixelsPerUnit();
  const float exact = static_cast<float>(fontSize) * ppu;
  // Up to 32 pixels each whole size is used, above that multiples of four. Font size 20 at 2.25
  // pixels per unit is exactly 45, rendered at 44, so scale is 2.2.
  const float step = exact <= 32 ? 1.0f : 4.0f;
  const float pixels = std::max(1.0f, std::round(exact / step) * step);
  const float scale = pixels / static_cast<float>(fontSize);
  TextRequest request;
  request.text = label;
  request.font = font;
  request.richText = richText;
  request.fontSize = fontSize;
  request.scale = scale;
  // The box is measured at the rendered size, not the final one, so lines wrap at the same places
  // while the stretch varies between steps.
  request.boxWidth = static_cast<int>(std::lround(std::fabs(w) * scale));
  request.boxHeight = static_cast<int>(std::lround(std::fabs(h) * scale));
  request.alignment = alignment;
  request.lineSpacing = lineSpacing;
  // The layout belongs to the cache and is used only within this call, so the pointer is not kept.
  const TextLayout* layout = text_->Layout(request);
  if (!layout) return;
  ++stats_.labels;

  Quad q = quad;
  // The stretch still needed after rounding: 2.25 / 2.2 is about 1.02. Snapping to whole pixels is
  // worthwhile only when this is practically 1.
  const float factor = ppu / scale;
  if (quad.axisAligned() && std::fabs(factor - 1) < 1e-3f) {
    // Whole pixels keep the glyphs sharp.
    const Vector2 topLeft = quad.Map({0, h});
    // Pieces are placed from the top, so the top left corner is rounded and the origin worked back
    // from it; ay.y is negative, which puts the origin lower in the window.
    q.origin = {std::round(topLeft.x), std::round(topLeft.y) - quad.ay.y * h};
  }
  for (const TextPiece& piece : layout->pieces) {
    // A colour tag replaces the label's colour but is still multiplied by its alpha, so tagged
    // words fade with the rest.
    const Color c = piece.hasColor ? Color(piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a) : color;
    // Piece positions are pixels counted down from the top; dividing by scale and subtracting from
    // h gives the bottom edge in element units.
    const Rect local{piece.rect.x / scale, h - (piece.rect.y + piece.rect.h) / scale, piece.rect.w / scale,
                     piece.rect.h / scale};
    current_.Texture(piece.texture, q, local, {0, 0, 1, 1}, ToSdl(c, alpha));
  }
}

void UiRenderer::DrawGui() {
  // The repaint comes first because it precedes reading the command list used below.
  GUI::Repaint();
  const auto& commands = GUI::drawList();
  if (commands.empty()) return;
  const auto saved = current_.clip();
  // Canvas clips do not apply to the GUI; only the letterbox limits it.
  current_.SetClip(letterboxed_ ? std::optional<SDL_Rect>(screen_) : std::nullopt);
  for (const auto& cmd : commands) {
    Quad quad;
    // GUI rectangles count down from the top, so the height is added to reach the bottom left
    // corner: y = 10 and height 20 at scale 2 lie 60 pixels below the screen's top.
    quad.origin = {static_cast<float>(screen_.x) + cmd.rect.x * scaleX_,
                   static_cast<float>(screen_.y) + (cmd.rect.y + cmd.rect.height) * scaleY_};
    quad.ax = {scaleX_, 0};
    quad.ay = {0, -scaleY_};
    const float w = cmd.rect.width, h = cmd.rect.height;
    // Negated comparisons also skip sizes that are NaN.
    if (!(w > 0) || !(h > 0)) continue;
    const int size = cmd.style.fontSize > 0 ? cmd.style.fontSize : 14;
    if (cmd.kind == DrawCommand::Kind::Box) {
      const SDL_Color fill = ToSdl(Color(0.1f, 0.1f, 0.12f, 0.75f));
      current_.Fill(quad, RoundedOutline({0, 0, w, h}, 4, 2), h, fill, fill, 1);
      DrawLabel(cmd.text, "", true, size, TextAnchor::UpperCenter, 1, Color::white(), quad, w, h, 1);
    } else if (w > 4 && h > 2) {
      // The default GUI skin pads labels by two pixels across and one down.
      Quad inner = quad;
      // Only the left edge moves here, by two units. The bottom stays, and passing h - 1 as the
      // height lowers the top by one.
      inner.origin = quad.Map({2, 0});
      DrawLabel(cmd.text, "", cmd.style.richText, size, cmd.style.alignment, 1, cmd.style.textColor, inner, w - 4,
                h - 1, 1);
    }
  }
  current_.SetClip(saved);
}

}  // namespace platform::desktop
