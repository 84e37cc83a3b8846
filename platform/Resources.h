#pragma once
// Data assets by path: "GameAssets/Tuning" is <root>/GameAssets/Tuning.json.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Asset.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace platform {

class Resources {
 public:
  // A fresh asset on every call (callers cache). Its type is the JSON's "$type" string, else the
  // last path segment; its name is the last path segment. A missing file gives nullptr without a
  // log line, since callers may retry once it appears; malformed JSON gives nullptr and an error.
  static std::shared_ptr<Asset> Load(const std::string& path);

  // nullptr (logged) when the asset is of another type.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    auto asset = Load(path);
    if (!asset) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) {
      const auto& held = *asset;
      Log::Error("Resources: " + path + " is a " + FullTypeName(typeid(held)) + ", not a " + FullTypeName<T>());
    }
    return typed;
  }

  // An empty path restores the default, the build's assets folder.
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();
};

}  // namespace platform
