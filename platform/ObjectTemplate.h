#pragma once
// Object templates: deep copies of an object tree with its components, and a store of templates by path.
//
// Any live object can serve as a template. A component is copied through its CloneComponent(); one that
// returns nullptr is left out of the copy (with a warning). The copy is built inactive and switched on
// once every object, component and inner reference is in place, so its Awake and OnEnable calls see the
// whole tree, as in the template.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/GameObject.h"

namespace platform {

// Originals of one copy to their copies.
class CloneMap {
 public:
  // The copy of `original`, or `original` itself when it lies outside the copied tree.
  GameObject* Map(GameObject* original) const;
  Component* Map(Component* original) const;
  template <class T>
    requires std::is_base_of_v<Component, T>
  T* Map(T* original) const {
    return dynamic_cast<T*>(Map(static_cast<Component*>(original)));
  }
  template <class T>
  Ref<T> Map(const Ref<T>& original) const {
    return Ref<T>(Map(original.get()));
  }
  // The copy only; nullptr when `original` is not part of the copied tree.
  GameObject* CopyOf(const GameObject* original) const;
  Component* CopyOf(const Component* original) const;

  void Add(const GameObject* original, GameObject* copy) { objects_[original] = copy; }
  void Add(const Component* original, Component* copy) { components_[original] = copy; }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

// A component that points at other parts of its tree re-points its copy here (called on the copy,
// before the copy is switched on). A copy also drops here what it must not share with the original:
// handlers added in code, references it looks up again.
class CloneReferences {
 public:
  virtual ~CloneReferences() = default;
  virtual void RemapReferences(const CloneMap& map) = 0;
};

// A base for components that are copied with their copy constructor: the engine side of the copy
// (identity, owner, lifecycle state) starts fresh and the derived classes' fields are copied. Running
// state a copy must not take goes in a platform::NotCopied struct.
class CopyableComponent : public Component, public CloneReferences {
 public:
  CopyableComponent() = default;
  CopyableComponent(const CopyableComponent&) : Component() {}
  CopyableComponent& operator=(const CopyableComponent&) { return *this; }
  void RemapReferences(const CloneMap&) override {}
};

template <class T>
std::shared_ptr<Component> CloneByCopy(const T& component) {
  static_assert(std::is_copy_constructible_v<T>,
                "a component cloned by copy must be copy-constructible: derive it from platform::CopyableComponent");
  return MakeComponent<T>(component);
}

// One line in a class deriving (directly or not) from CopyableComponent: `PLATFORM_CLONE_BY_COPY(Coin)`.
#define PLATFORM_CLONE_BY_COPY(Type)                                  \
  std::shared_ptr<::platform::Component> CloneComponent() const override { \
    return ::platform::CloneByCopy<Type>(*this);                      \
  }

// Or as the base: `class Coin : public platform::Cloneable<Coin> { ... };`, or over a copyable base:
// `class BigCoin : public platform::Cloneable<BigCoin, Coin>`.
template <class Derived, class Base = CopyableComponent>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> CloneComponent() const override {
    return CloneByCopy<Derived>(static_cast<const Derived&>(*this));
  }
};

// A copy of `original` named "<name>(Clone)", under `parent` (or at the root of the active scene). The
// copy keeps the original's local placement, or its world placement with `instantiateInWorldSpace`.
// nullptr (logged) when the original or the parent is missing or destroyed.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                        bool instantiateInWorldSpace = false);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        GameObject* parent = nullptr);
// Copies the component's object; the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* component, GameObject* parent = nullptr, bool instantiateInWorldSpace = false);

namespace detail {
GameObject* InstantiateTree(const GameObject* original, GameObject* parent, bool worldSpace, const Vector3* position,
                            const Quaternion* rotation, CloneMap* map);
}

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* component, GameObject* parent, bool instantiateInWorldSpace) {
  if (!IsAlive(component) || !component->gameObject()) {
    detail::InstantiateTree(nullptr, parent, false, nullptr, nullptr, nullptr);  // logs the error
    return nullptr;
  }
  CloneMap map;
  if (!detail::InstantiateTree(component->gameObject(), parent, instantiateInWorldSpace, nullptr, nullptr, &map))
    return nullptr;
  return dynamic_cast<T*>(map.CopyOf(component));
}

// Templates by path, built on first use by registered builders (the content registers them). A built
// template lives under a hidden, inactive root kept across scene loads: its components never wake up.
// After an engine reset templates are built again on demand.
class ObjectTemplates {
 public:
  // Fills the template's root object, named after the last segment of the path.
  using Builder = std::function<void(GameObject* root)>;

  // Registering a path again replaces its builder (an already built template is dropped).
  static void Register(const std::string& path, Builder builder);
  static void Unregister(const std::string& path);
  static bool IsRegistered(const std::string& path);

  // The template at `path`, built on first use; nullptr when nothing is registered there or the builder
  // failed (logged).
  static GameObject* Load(const std::string& path);

  // A new empty template object for code-made templates, under the hidden root.
  static GameObject* Create(const std::string& name);
  // True for an object inside the hidden root of templates.
  static bool IsTemplate(const GameObject* object);
};

}  // namespace platform
