#pragma once
// Frames of the desktop front end as engine textures and PNG files.
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/Texture.h"

namespace platform::desktop {

// What the renderer's target holds now, rows bottom up as engine textures keep them; none (logged)
// when SDL cannot read it.
std::shared_ptr<Texture2D> ReadFrame(SDL_Renderer* renderer);

// Writes the texture as a PNG, making the folder when missing; false (logged) on failure.
bool SavePng(const Texture2D& texture, const std::filesystem::path& file);

}  // namespace platform::desktop
