/*
 * Turns run-time type information into readable dotted names, with the simple form cut from the
 * full one.
 */
#pragma once
// Type names as the engine shows them: "zelko.LocalData" (full) and "LocalData" (simple).
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace platform {

inline std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If demangling fails, the raw
  // name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

inline std::string SimpleTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  const size_t template_at = full.find('<');
  // Searches back from the '<' so that dots inside template arguments don't count: "a.Box<b.Item>"
  // gives "Box<b.Item>".
  const size_t dot = full.rfind('.', template_at == std::string::npos ? std::string::npos : template_at);
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}
template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

}  // namespace platform
