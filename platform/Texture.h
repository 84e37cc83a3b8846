#pragma once
// Images in memory: textures (pixels in rows from the bottom up, as the engine keeps them), render
// textures (what a camera drew into), sprites over a texture rectangle, and PNG encoding and decoding.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Rect.h"

namespace platform {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

// Pixel layouts. RGBA32 is the engine's default; RGB24 keeps no alpha (it reads back as 255).
enum class TextureFormat { RGBA32, RGB24 };
// The same layouts by their graphics-format names, for textures made with creation flags.
enum class GraphicsFormat { R8G8B8A8_UNorm, R8G8B8A8_SRGB, R8G8B8_UNorm, R8G8B8_SRGB };
enum class TextureCreationFlags : uint32_t { None = 0, MipChain = 1 };

class Texture2D : public Object {
 public:
  static constexpr int kMaxSize = 16384;

  // Sizes outside [1, kMaxSize] give none (logged). Pixels start transparent black.
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = true);
  static std::shared_ptr<Texture2D> Create(int width, int height, GraphicsFormat format, TextureCreationFlags flags);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  GraphicsFormat graphicsFormat() const { return graphicsFormat_; }
  bool mipChain() const { return mipChain_; }

  // Out of range: transparent black when read (logged), nothing when written (logged).
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // Rows from the bottom up.
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  // false (logged) when the count is not width x height.
  bool SetPixels32(const std::vector<Color32>& pixels);
  // The pixels as the format lays them out (4 bytes a pixel for RGBA32, 3 for RGB24), rows from the
  // bottom up.
  std::vector<uint8_t> GetRawTextureData() const;
  // false (logged) when the byte count does not fit the texture's size and format.
  bool LoadRawTextureData(std::span<const uint8_t> data);

  // Copies `source` of the active render texture to (destX, destY); false (logged) without an active
  // render texture or when the rectangle does not fit.
  bool ReadPixels(const Rect& source, int destX, int destY);
  // Uploads the pixels to the graphics device (counted, nothing else happens headless).
  void Apply();
  int applyCount() const { return applyCount_; }

  // PNG bytes; RGB24 textures encode without alpha.
  std::vector<uint8_t> EncodeToPNG() const;
  // Decodes a PNG; the texture takes the image's size. false (logged) for bytes that are not a PNG
  // it can read, leaving the texture as it was.
  bool LoadImage(std::span<const uint8_t> data);

 private:
  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  GraphicsFormat graphicsFormat_ = GraphicsFormat::R8G8B8A8_UNorm;
  bool mipChain_ = true;
  int applyCount_ = 0;
  std::vector<Color32> pixels_;
};

class RenderTexture : public Object {
 public:
  // Sizes outside [1, Texture2D::kMaxSize] give none (logged).
  static std::shared_ptr<RenderTexture> Create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // What was drawn, rows from the bottom up (the desktop front end and tests fill it).
  std::vector<Color32>& pixels() { return pixels_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  void Fill(Color32 color);
  void SetPixel(int x, int y, Color32 color);
  Color32 GetPixel(int x, int y) const;

  // The render texture that reads come from; none is the screen, which headless has no pixels.
  static std::shared_ptr<RenderTexture> active();
  static void set_active(std::shared_ptr<RenderTexture> texture);

 private:
  int width_ = 0, height_ = 0;
  std::vector<Color32> pixels_;
};

class Sprite : public Object {
 public:
  // None (logged) without a texture or for a rectangle outside it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                        float pixelsPerUnit = 100);
  // An authored sprite known by name and size whose pixels a renderer loads itself (sprite sheets);
  // it has no texture here.
  static std::shared_ptr<Sprite> CreateUnloaded(std::string name, Vector2 size, Vector2 pivot = {0.5f, 0.5f});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // In pixels from the rectangle's lower-left corner.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  // As given: a fraction of the rectangle.
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100;
};

}  // namespace platform
