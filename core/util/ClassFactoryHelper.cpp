#include "core/util/ClassFactoryHelper.h"

#include "platform/ClassRegistry.h"

namespace {
std::optional<std::string>& GameModule() {
  static std::optional<std::string> module;
  return module;
}
}  // namespace

std::optional<std::string> ClassFactoryHelper::GetAssemblyNameContainingType(const std::string& assemblyName) {
  for (const auto& module : platform::ClassRegistry::Modules())
    if (module.find(assemblyName) != std::string::npos) return module;
  return std::nullopt;
}

std::shared_ptr<platform::Object> ClassFactoryHelper::CreateObject(const std::string& className) {
  // Found once and kept; a miss is looked up again, since modules register from static initialisers.
  auto& module = GameModule();
  if (!module) module = GetAssemblyNameContainingType(kGameModule);
  if (!module) return nullptr;
  return platform::ClassRegistry::Create(*module, className);
}
