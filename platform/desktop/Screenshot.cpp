/*
 * Copies what a renderer has drawn into a texture in main memory and writes textures as PNG files.
 * ReadFrame asks SDL for the pixels, makes them opaque and flips the rows; SavePng can take its
 * result or another texture.
 */
#include "platform/desktop/Screenshot.h"

#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform::desktop {

std::shared_ptr<Texture2D> ReadFrame(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w < 1 || h < 1) {
    Log::Error(std::string("Screenshot: no frame to read: ") + SDL_GetError());
    return nullptr;
  }
  std::vector<Color32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), w * 4) != 0) {
    Log::Error(std::string("Screenshot: cannot read the frame: ") + SDL_GetError());
    return nullptr;
  }
  auto texture = Texture2D::Create(w, h, TextureFormat::RGB24, false);
  if (!texture) return nullptr;
  std::vector<Color32> pixels(rows.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color32 c = rows[static_cast<size_t>(y) * w + x];
      // Blending can leave partial alpha in the target, which would make the picture see-through
      // in a PNG.
      c.a = 255;
      // SDL gives the top row first, so with h = 3 row 0 goes to row 2.
      pixels[static_cast<size_t>(h - 1 - y) * w + x] = c;
    }
  texture->SetPixels32(pixels);
  return texture;
}

bool SavePng(const Texture2D& texture, const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // A folder that already exists sets no error, so only real failures end here.
  if (ec) {
    Log::Error("Screenshot: cannot make " + file.parent_path().string() + ": " + ec.message());
    return false;
  }
  const auto png = texture.EncodeToPNG();
  if (png.empty()) {
    Log::Error("Screenshot: the frame does not encode");
    return false;
  }
  return Files::WriteAllBytes(file, png);
}

}  // namespace platform::desktop
