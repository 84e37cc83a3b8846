#pragma once
// Downloads a picture (a player's profile image) as a texture.
#include <functional>
#include <memory>
#include <string>

#include "platform/Task.h"
#include "platform/Texture.h"

class FBHelper {
 public:
  // Calls back with the texture when the download succeeded and decoded; on any error, nothing.
  static platform::Task<void> LoadImgEnumerator(std::string imgURL,
                                                std::function<void(std::shared_ptr<platform::Texture2D>)> callback);
};
