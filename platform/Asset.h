#pragma once
// Data assets: records the game reads from JSON, created by registered type name.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/Object.h"

namespace platform {

class Asset : public Object {
 public:
  ~Asset() override;
};

class AssetTypes {
 public:
  using Factory = std::function<std::shared_ptr<Asset>(const nlohmann::json&)>;

  // T must derive from Asset, be default-constructible and have an ADL `from_json(const json&, T&)`.
  // Registering a name again replaces the earlier type.
  template <class T>
  static void Register(const std::string& typeName) {
    static_assert(std::is_base_of_v<Asset, T>, "asset types derive from platform::Asset");
    RegisterFactory(typeName, [](const nlohmann::json& json) -> std::shared_ptr<Asset> {
      auto asset = std::make_shared<T>();
      from_json(json, *asset);
      return asset;
    });
  }
  static void RegisterFactory(const std::string& typeName, Factory factory);

  // nullptr and a logged error for an unknown type or when reading the JSON fails.
  static std::shared_ptr<Asset> Create(const std::string& typeName, const nlohmann::json& json);
  static bool IsRegistered(const std::string& typeName);
};

// Registers T while statics are initialised: `static AssetTypeRegistrar<Tuning> reg("Tuning");`
template <class T>
struct AssetTypeRegistrar {
  explicit AssetTypeRegistrar(const char* name) { AssetTypes::Register<T>(name); }
};

}  // namespace platform
