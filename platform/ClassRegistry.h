#pragma once
// Objects made by class name, grouped by code module ("game" for the game's own classes,
// "zelko" for the framework's).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Object.h"

namespace platform {

class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  // Registering a name again in the same module replaces the earlier factory.
  static void Register(const std::string& module, const std::string& fullClassName, Factory factory);
  // nullptr and a logged error for an unknown module or class, or a factory that fails.
  static std::shared_ptr<Object> Create(const std::string& module, const std::string& fullClassName);
  static bool IsRegistered(const std::string& module, const std::string& fullClassName);
  // Sorted names.
  static std::vector<std::string> Modules();
  static std::vector<std::string> Classes(const std::string& module);
};

// Registers T while statics are initialised: `static ClassRegistrar<Shop> reg("game", "Shop");`
template <class T>
struct ClassRegistrar {
  ClassRegistrar(const char* module, const char* name) {
    static_assert(std::is_base_of_v<Object, T>, "registered classes derive from platform::Object");
    ClassRegistry::Register(module, name, [] { return std::make_shared<T>(); });
  }
};

}  // namespace platform
