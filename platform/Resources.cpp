/*
 * Load turns a path into an asset through steps that each give nullptr on failure: find the file
 * under the root, read it, parse it, choose a type name and let AssetTypes create the object from
 * the JSON. Nothing is cached; what calls share is the root path.
 */
#include "platform/Resources.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {
namespace {

// Guards the root path alone; Root returns a copy, so Load reads files without holding the lock.
std::mutex g_mutex;

std::filesystem::path& RootRef() {
  static std::filesystem::path root = ZELKO_ASSETS_DIR;
  return root;
}

std::string LastSegment(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
  const std::filesystem::path file = Root() / (path + ".json");
  if (!Files::Exists(file)) return nullptr;
  auto text = Files::ReadAllText(file);  // logs its own failure
  if (!text) return nullptr;

  nlohmann::json json;
  try {
    json = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Resources: malformed JSON in " + file.string() + ": " + e.what());
    return nullptr;
  }

  std::string type = LastSegment(path);
  // A JSON root that is not an object, such as an array, keeps the type name taken from the path.
  if (json.is_object() && json.contains("$type")) {
    if (!json["$type"].is_string()) {
      Log::Error("Resources: \"$type\" in " + file.string() + " is not a string");
      return nullptr;
    }
    type = json["$type"].get<std::string>();
  }
  auto asset = AssetTypes::Create(type, json);
  if (asset) asset->set_name(LastSegment(path));
  return asset;
}

void Resources::SetRoot(std::filesystem::path root) {
  std::lock_guard lock(g_mutex);
  RootRef() = root.empty() ? std::filesystem::path(ZELKO_ASSETS_DIR) : std::move(root);
}

std::filesystem::path Resources::Root() {
  std::lock_guard lock(g_mutex);
  return RootRef();
}

}  // namespace platform
