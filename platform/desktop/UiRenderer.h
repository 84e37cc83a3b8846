#pragma once
// Draws the UI model into an SDL renderer: the root canvases in their draw order (camera canvases
// under overlay ones, then by sorting order, then scene order), each tree depth first, children over
// parents; then the immediate-mode GUI of developer overlays. Images show their sprite's picture
// when the assets have one, else a generated look chosen by the sprite styles; controls show their
// pressed, hovered and disabled states; labels show their rich text; canvas groups fade what is
// under them; scroll views cut their content to the viewport.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/desktop/RenderList.h"
#include "platform/desktop/ShapeCache.h"
#include "platform/desktop/SpriteStyles.h"
#include "platform/desktop/TextRenderer.h"

namespace platform {
class GameObject;
class Graphic;
class Image;
class RawImage;
class Texture2D;
class Text;
class Camera;
}  // namespace platform

namespace platform::desktop {

class UiRenderer {
 public:
  struct Stats {
    int images = 0;
    int labels = 0;
    size_t vertices = 0;
    size_t batches = 0;
  };

  explicit UiRenderer(SDL_Renderer* renderer);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Reads the sprite styles and pictures of the assets folder (platform Resources) again.
  void ReloadAssets();

  // Builds this frame from the model. True when it differs from the frame drawn last (or nothing
  // was drawn yet): only then does it need drawing.
  bool Prepare();
  // Draws the prepared frame into the renderer's target (not shown: the window presents it).
  void Render();

  // Where the screen lies in the renderer's output (pixels); an empty rectangle for all of it. Outside
  // it the frame shows bars.
  void SetViewport(SDL_Rect viewport) { viewport_ = viewport; }

  const Stats& stats() const { return stats_; }
  SpriteStyles& styles() { return styles_; }
  TextRenderer& text() { return *text_; }

 private:
  enum class ControlState { Normal, Hovered, Pressed, Disabled };
  struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };

  void Walk(GameObject* object, float groupAlpha, const Camera* camera, bool isRoot);
  bool QuadOf(GameObject* object, const Camera* camera, Quad& quad, float& width, float& height) const;
  void DrawImage(const Image& image, const Quad& quad, float width, float height, float alpha);
  void DrawRawImage(const RawImage& image, const Quad& quad, float width, float height, float alpha);
  // The generated look's shape (its caption aside).
  void DrawBody(const Image& image, const SpriteStyle& style, const Quad& quad, float width, float height,
                const Color& colour, ControlState state, float alpha);
  // The generated look from the shape cache; false when it cannot hold this one.
  bool DrawShape(const Image& image, const SpriteStyle& style, const Quad& quad, float width, float height,
                 const Color& fill, bool pressed, float alpha);
  void DrawText(const Text& text, const Quad& quad, float width, float height, float alpha);
  void DrawLabel(const std::string& text, const std::string& font, bool richText, int fontSize, TextAnchor alignment,
                 float lineSpacing, Color color, const Quad& quad, float width, float height, float alpha);
  void DrawGui();
  // The caret (and the selection or composition under it) of the focused text field on this label.
  void DrawCaret(const Text& text, const Quad& quad, float width, float height, float alpha);
  const Picture* PictureOf(const std::string& sprite);
  SDL_Rect WindowRect(const Quad& quad, float width, float height) const;

  SDL_Renderer* renderer_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<ShapeCache> shapes_;
  SpriteStyles styles_;
  std::filesystem::path spriteFolder_;
  std::unordered_map<std::string, Picture> pictures_;  // misses too, without a texture
  // Textures made at run time, by texture, remade when it was applied again; dropped once it is gone.
  struct RunTimePicture {
    std::weak_ptr<Texture2D> source;
    int applied = -1;
    Picture picture;
  };
  std::unordered_map<const Texture2D*, RunTimePicture> runTimePictures_;
  const Picture* PictureOf(const std::shared_ptr<Texture2D>& texture);

  RenderList current_, drawn_;
  bool drawnAny_ = false;
  Stats stats_;

  // Per frame.
  int outWidth_ = 0, outHeight_ = 0;
  SDL_Rect viewport_{0, 0, 0, 0};
  SDL_Rect screen_{0, 0, 0, 0};  // the viewport this frame, never empty
  bool letterboxed_ = false;
  float scaleX_ = 1, scaleY_ = 1;
  std::unordered_map<const Graphic*, ControlState> controls_;
  std::unordered_map<const GameObject*, bool> viewports_;
};

}  // namespace platform::desktop
