#pragma once
// Texture helpers: render-texture capture, PNG files under the app's folders, images downloaded from
// an address, and sprites over a whole texture.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Task.h"
#include "platform/Texture.h"

struct Texture2DExt {
  // A new texture of the render texture's size in the default format (RGBA32), filled by Apply.
  static std::shared_ptr<platform::Texture2D> ToTexture(const std::shared_ptr<platform::RenderTexture>& rt);
  static std::shared_ptr<platform::Texture2D> ToTexture(const std::shared_ptr<platform::RenderTexture>& rt,
                                                        platform::GraphicsFormat format,
                                                        platform::TextureCreationFlags flags);
  // Copies the render texture's pixels into `tex` at (0, 0) and uploads it; the active render texture
  // is restored after. Returns `tex`.
  static std::shared_ptr<platform::Texture2D> Apply(const std::shared_ptr<platform::RenderTexture>& rt,
                                                    const std::shared_ptr<platform::Texture2D>& tex);

  // Writes the texture as PNG to the persistent-data folder joined with `filename` ("/shots/a.png" and
  // "shots/a.png" name the same file), making its folder when missing. A name that would leave the
  // folder ("..", an absolute path) is refused: false, logged, nothing written. File-system failures
  // throw std::runtime_error.
  static bool WriteToFile(const platform::Texture2D& texture, const std::string& filename);
  // The same under the application's data folder (the assets root).
  static bool SaveToAsset(const platform::Texture2D& texture, const std::string& filename);
  // Reads a PNG from the persistent-data folder joined with `filename`. A refused name or bytes that are
  // not an image give none (logged); a missing or unreadable file throws std::runtime_error.
  static std::shared_ptr<platform::Texture2D> CreateFromFile(const std::string& filename);
  // Downloads an image; none for a connection error, an HTTP error status or content that is not an
  // image. Never throws.
  static platform::Task<std::shared_ptr<platform::Texture2D>> CreateFromURL(std::string url);
  // A sprite over the whole texture with its pivot at the centre.
  static std::shared_ptr<platform::Sprite> CreateSprite(const std::shared_ptr<platform::Texture2D>& texture);

  // The file `filename` names under `folder`; none (logged) when it would leave the folder.
  static std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& folder,
                                                           const std::string& filename);
};
