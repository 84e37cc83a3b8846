/*
 * Maps type names to factory functions in one process-wide registry and builds assets from JSON
 * through it. Registration fills the map, possibly before main starts, and creation looks a
 * factory up by name, runs it, and turns a standard exception into a logged null. One mutex guards
 * the map.
 */
#include "platform/Asset.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, AssetTypes::Factory, std::less<>> factories;
};

// Function-local so registrars in other files may run first during static initialisation.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Asset::~Asset() = default;

void AssetTypes::RegisterFactory(const std::string& typeName, Factory factory) {
  if (typeName.empty() || !factory) {
    Log::Error("AssetTypes: cannot register an asset type without a name or a factory");
    return;
  }
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories[typeName] = std::move(factory);
}

std::shared_ptr<Asset> AssetTypes::Create(const std::string& typeName, const nlohmann::json& json) {
  Factory factory;
  {
    Registry& r = TheRegistry();
    // The lock covers only the lookup and the copy of the factory. The factory runs after it is
    // released, so it may itself create or register assets without deadlocking on this
    // non-recursive mutex.
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(typeName);
    if (it != r.factories.end()) factory = it->second;
  }
  if (!factory) {
    Log::Error("AssetTypes: unknown asset type \"" + typeName + "\"");
    return nullptr;
  }
  try {
    auto asset = factory(json);
    if (!asset) Log::Error("AssetTypes: the factory of \"" + typeName + "\" made no asset");
    return asset;
  } catch (const std::exception& e) {
    Log::Error("AssetTypes: cannot read asset of type \"" + typeName + "\": " + e.what());
    return nullptr;
  }
}

bool AssetTypes::IsRegistered(const std::string& typeName) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.factories.contains(typeName);
}

}  // namespace platform
