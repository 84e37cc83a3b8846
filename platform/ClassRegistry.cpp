/*
 * Keeps factories in a two-level map, module and then class name, and makes objects from them on
 * request. One mutex guards the map; Create holds it for the lookup but not while the factory
 * runs. The sorted maps give the name lists their order. A class must be registered before it is
 * created, and replacing a factory affects later lookups only.
 */
#include "platform/ClassRegistry.h"

#include <map>
#include <mutex>

#include "platform/Log.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, ClassRegistry::Factory>> modules;
};

// Function-local so registrars in other files may run first during static initialisation.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void ClassRegistry::Register(const std::string& module, const std::string& fullClassName, Factory factory) {
  // An empty factory is refused here because Create reads an empty one as "no such class".
  if (module.empty() || fullClassName.empty() || !factory) {
    Log::Error("ClassRegistry: cannot register \"" + module + "\"/\"" + fullClassName +
               "\" without a module, a name and a factory");
    return;
  }
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.modules[module][fullClassName] = std::move(factory);
}

std::shared_ptr<Object> ClassRegistry::Create(const std::string& module, const std::string& fullClassName) {
  // A copy, so it stays callable after the lock is released even if Register replaces the entry
  // meanwhile.
  Factory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto m = r.modules.find(module);
    if (m != r.modules.end()) {
      auto c = m->second.find(fullClassName);
      if (c != m->second.end()) factory = c->second;
    }
  }
  const std::string what = "\"" + fullClassName + "\" in module \"" + module + "\"";
  if (!factory) {
    Log::Error("ClassRegistry: no class " + what);
    return nullptr;
  }
  // Outside the lock: a constructor may itself create registered objects.
  try {
    auto object = factory();
    if (!object) Log::Error("ClassRegistry: the factory of " + what + " made nothing");
    return object;
  } catch (const std::exception& e) {
    Log::Error("ClassRegistry: cannot create " + what + ": " + e.what());
    return nullptr;
  }
}

bool ClassRegistry::IsRegistered(const std::string& module, const std::string& fullClassName) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // find rather than operator[], which would add an empty module that Modules() would then list.
  auto m = r.modules.find(module);
  return m != r.modules.end() && m->second.contains(fullClassName);
}

std::vector<std::string> ClassRegistry::Modules() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& [name, classes] : r.modules) names.push_back(name);
  return names;
}

// An unknown module gives an empty list and no log line.
std::vector<std::string> ClassRegistry::Classes(const std::string& module) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  auto m = r.modules.find(module);
  if (m != r.modules.end())
    for (const auto& [name, factory] : m->second) names.push_back(name);
  return names;
}

}  // namespace platform
