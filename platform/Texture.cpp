/*
 * Keeps textures as plain pixel arrays in memory, moves pixels between them, raw bytes and PNG
 * data, and cuts sprites out of them. Pixels are stored row by row from the bottom up, and an
 * RGB24 texture holds alpha 255 in every pixel, a rule each method that writes its pixels must
 * keep. ReadPixels copies from the one render texture made active through set_active, so that has
 * to be set first. Bad sizes, rectangles or data give a null, false or empty result instead of an
 * exception.
 */
#include "platform/Texture.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Each side must lie between 1 and kMaxSize; what names the caller in the log.
bool ValidSize(int width, int height, const char* what) {
  if (width >= 1 && height >= 1 && width <= Texture2D::kMaxSize && height <= Texture2D::kMaxSize) return true;
  Log::Error(std::string(what) + ": invalid size " + std::to_string(width) + " x " + std::to_string(height));
  return false;
}

// A function-local static exists from its first use, whatever the order of static initialisation.
// The shared pointer keeps the texture alive while it is active.
std::shared_ptr<RenderTexture>& Active() {
  static std::shared_ptr<RenderTexture> active;
  return active;
}

// The initialiser runs for its side effect: an app reset then releases the active render texture
// instead of carrying it over.
const bool kRegistered = [] {
  Application::AddResetHook([] { Active().reset(); });
  return true;
}();

Color32 Opaque(Color32 c) {
  c.a = 255;
  return c;
}

}  // namespace

// ---- Texture2D ----

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  if (!ValidSize(width, height, "Texture2D")) return nullptr;
  auto t = std::make_shared<Texture2D>();
  t->width_ = width;
  t->height_ = height;
  t->format_ = format;
  t->graphicsFormat_ = format == TextureFormat::RGB24 ? GraphicsFormat::R8G8B8_UNorm : GraphicsFormat::R8G8B8A8_UNorm;
  t->mipChain_ = mipChain;
  // RGB24 starts as opaque black, so the alpha rule holds from the first pixel on.
  const Color32 clear = format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{};
  t->pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), clear);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, GraphicsFormat format, TextureCreationFlags flags) {
  // The two RGB formats share RGB24 storage; every other format is stored as RGBA32.
  const bool rgb = format == GraphicsFormat::R8G8B8_UNorm || format == GraphicsFormat::R8G8B8_SRGB;
  auto t = Create(width, height, rgb ? TextureFormat::RGB24 : TextureFormat::RGBA32,
                  (static_cast<uint32_t>(flags) & static_cast<uint32_t>(TextureCreationFlags::MipChain)) != 0);
  // The first Create picked a UNorm format to match the storage, so the requested one, sRGB for
  // instance, is put back.
  if (t) t->graphicsFormat_ = format;
  return t;
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::Error("Texture2D.GetPixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the texture");
    return {};
  }
  // In a texture 4 wide, pixel (1, 2) sits at index 2 * 4 + 1 = 9. The cast makes the product a
  // size_t.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::Error("Texture2D.SetPixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the texture");
    return;
  }
  pixels_[static_cast<size_t>(y) * width_ + x] = format_ == TextureFormat::RGB24 ? Opaque(color) : color;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels for a texture of " +
               std::to_string(pixels_.size()));
    return false;
  }
  // The equal count checked above keeps width and height true for the new array.
  pixels_ = pixels;
  if (format_ == TextureFormat::RGB24)
    for (auto& p : pixels_) p.a = 255;
  return true;
}

std::vector<uint8_t> Texture2D::GetRawTextureData() const {
  const bool alpha = format_ == TextureFormat::RGBA32;
  std::vector<uint8_t> out;
  // Rows are packed without padding: a 2 x 2 texture gives 16 bytes as RGBA32 and 12 as RGB24.
  out.reserve(pixels_.size() * (alpha ? 4 : 3));
  for (const auto& p : pixels_) {
    out.push_back(p.r);
    out.push_back(p.g);
    out.push_back(p.b);
    if (alpha) out.push_back(p.a);
  }
  return out;
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
  const size_t stride = format_ == TextureFormat::RGBA32 ? 4 : 3;
  // The length must match exactly, so the loop below can read a full stride for each pixel.
  if (data.size() != pixels_.size() * stride) {
    Log::Error("Texture2D.LoadRawTextureData: " + std::to_string(data.size()) + " bytes for a texture of " +
               std::to_string(pixels_.size()) + " pixels");
    return false;
  }
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const uint8_t* p = data.data() + i * stride;
    pixels_[i] = Color32{p[0], p[1], p[2], stride == 4 ? p[3] : uint8_t{255}};
  }
  return true;
}

bool Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
  (void)kRegistered;
  auto rt = RenderTexture::active();
  if (!rt) {
    Log::Error("Texture2D.ReadPixels: no render texture is active");
    return false;
  }
  // The corner is rounded down and the size is cut to whole pixels: x 2.7 with width 10.9 reads 10
  // columns starting at 2.
  const int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // The signs are tested on the original sizes, since -0.5 would be cut to 0 and pass; the negated
  // form also turns NaN away. The whole rectangle is checked before copying, so a refused call
  // changes no pixel.
  if (!(source.width >= 0) || !(source.height >= 0) || sx < 0 || sy < 0 || sx + w > rt->width() ||
      sy + h > rt->height() || destX < 0 || destY < 0 || destX + w > width_ || destY + h > height_) {
    Log::Error("Texture2D.ReadPixels: the rectangle does not fit the render texture or the texture");
    return false;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(destX + x, destY + y, rt->GetPixel(sx + x, sy + y));
  return true;
}

// Only counts the calls: pixel writes land in pixels_ at once and don't wait for it.
void Texture2D::Apply() { ++applyCount_; }

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  const bool rgb = format_ == TextureFormat::RGB24;
  const int channels = rgb ? 3 : 4;
  std::vector<uint8_t> raw(pixels_.size() * static_cast<size_t>(channels));
  for (size_t i = 0; i < pixels_.size(); ++i) {
    uint8_t* p = raw.data() + i * channels;
    p[0] = pixels_[i].r;
    p[1] = pixels_[i].g;
    p[2] = pixels_[i].b;
    if (!rgb) p[3] = pixels_[i].a;
  }
  png_image image;
  // libpng's simplified API expects a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  // Negative stride: the bottom row comes first in memory, as the texture keeps it.
  const png_int_32 stride = -static_cast<png_int_32>(width_ * channels);
  png_alloc_size_t size = 0;
  // Without a buffer this call only works out the size needed; the second one writes into a vector
  // of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, raw.data(), stride, nullptr)) {
    Log::Error(std::string("Texture2D.EncodeToPNG: ") + image.message);
    png_image_free(&image);
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, raw.data(), stride, nullptr)) {
    Log::Error(std::string("Texture2D.EncodeToPNG: ") + image.message);
    png_image_free(&image);
    return {};
  }
  // The second call stores the number of bytes it wrote in size.
  out.resize(size);
  return out;
}

bool Texture2D::LoadImage(std::span<const uint8_t> data) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) {
    Log::Error("Texture2D.LoadImage: the data is not a PNG image");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    Log::Error(std::string("Texture2D.LoadImage: ") + image.message);
    png_image_free(&image);
    return false;
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (image.width > static_cast<png_uint_32>(kMaxSize) || image.height > static_cast<png_uint_32>(kMaxSize) ||
      !ValidSize(w, h, "Texture2D.LoadImage")) {
    // Once reading has begun, image owns libpng's read state, which has to be freed when leaving
    // before the finish call.
    png_image_free(&image);
    return false;
  }
  // The format is chosen between begin and finish, and PNG_IMAGE_SIZE depends on it. libpng
  // converts whatever the file holds to four 8-bit channels, with alpha 255 where the file has no
  // transparency.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> raw(PNG_IMAGE_SIZE(image));
  // The negative stride flips the image: at 2 x 2 a row is 8 bytes, so the file's top row lands at
  // byte 8 and its bottom row at byte 0.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, raw.data(), stride, nullptr)) {
    Log::Error(std::string("Texture2D.LoadImage: ") + image.message);
    png_image_free(&image);
    return false;
  }
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = raw.data() + i * 4;
    pixels[i] = {p[0], p[1], p[2], p[3]};
  }
  // The members change only after the whole image is decoded, so a failed load keeps the old
  // picture. Size and format follow the data: an RGB24 texture becomes RGBA32.
  width_ = w;
  height_ = h;
  format_ = TextureFormat::RGBA32;
  graphicsFormat_ = GraphicsFormat::R8G8B8A8_UNorm;
  pixels_ = std::move(pixels);
  return true;
}

// ---- RenderTexture ----

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height) {
  if (!ValidSize(width, height, "RenderTexture")) return nullptr;
  auto t = std::make_shared<RenderTexture>();
  t->width_ = width;
  t->height_ = height;
  t->pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
  return t;
}

// Assigning the current count keeps the array in step with width and height.
void RenderTexture::Fill(Color32 color) { pixels_.assign(pixels_.size(), color); }

void RenderTexture::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::Error("RenderTexture.SetPixel: outside the texture");
    return;
  }
  pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

Color32 RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    Log::Error("RenderTexture.GetPixel: outside the texture");
    return {};
  }
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Returns a shared pointer, so the caller's texture survives another one being made active; null
// when none is set.
std::shared_ptr<RenderTexture> RenderTexture::active() {
  (void)kRegistered;
  return Active();
}

void RenderTexture::set_active(std::shared_ptr<RenderTexture> texture) { Active() = std::move(texture); }

// ---- Sprite ----

std::shared_ptr<Sprite> Sprite::CreateUnloaded(std::string name, Vector2 size, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->set_name(std::move(name));
  // Negative sides become 0, so a size of (-3, 8) gives a rectangle 0 wide and 8 high.
  s->rect_ = Rect(0, 0, size.x < 0 ? 0 : size.x, size.y < 0 ? 0 : size.y);
  s->pivot_ = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite.Create: no texture");
    return nullptr;
  }
  // The negated tests refuse NaN as well as negative values. In a texture 64 wide, x 32 with width
  // 32 just fits and width 33 is refused.
  if (!(rect.x >= 0) || !(rect.y >= 0) || !(rect.width >= 0) || !(rect.height >= 0) ||
      rect.x + rect.width > texture->width() || rect.y + rect.height > texture->height()) {
    Log::Error("Sprite.Create: the rectangle is outside the texture");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  // The name has to be read before the next line moves the texture pointer away.
  s->set_name(texture->name());
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative and NaN values fall back to 100.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

}  // namespace platform
