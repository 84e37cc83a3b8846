#pragma once
// Engine assets that design data points at. The engine layer draws sprites and finds object templates
// by name, so a reference is that name; an empty name is none. In JSON a reference is its name, and
// null reads as none.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zelko {

struct SpriteRef {
  std::string name;

  SpriteRef() = default;
  explicit SpriteRef(std::string name_) : name(std::move(name_)) {}
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

// An object template (a view or a screen made at run time).
struct PrefabRef {
  std::string name;

  PrefabRef() = default;
  explicit PrefabRef(std::string name_) : name(std::move(name_)) {}
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const PrefabRef&) const = default;
};

void to_json(nlohmann::json& j, const SpriteRef& v);
void from_json(const nlohmann::json& j, SpriteRef& v);
void to_json(nlohmann::json& j, const PrefabRef& v);
void from_json(const nlohmann::json& j, PrefabRef& v);

}  // namespace zelko
