#pragma once
// Creates objects of the game's own classes by their full class name.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "platform/Object.h"

class ClassFactoryHelper {
 public:
  // A new object of the game's class `className`; nullptr when the game has no such class.
  // Throws std::bad_cast when the object is not a T.
  template <class T>
  static std::shared_ptr<T> CreateInstance(const std::string& className) {
    std::shared_ptr<platform::Object> object = CreateObject(className);
    if (!object) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed) throw std::bad_cast();
    return typed;
  }

  // The first registered code module whose name contains `assemblyName`.
  static std::optional<std::string> GetAssemblyNameContainingType(const std::string& assemblyName);

  // The module searched by CreateInstance.
  static constexpr const char* kGameModule = "game";

 private:
  static std::shared_ptr<platform::Object> CreateObject(const std::string& className);
};
