#pragma once
// Scene objects, their transforms and their components, with the engine's lifecycle calls.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/SmallObjectPool.h"
#include "platform/Task.h"

namespace platform {

class GameObject;
class Component;
class Scene;

// A reference that counts as none once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) ptr_ = std::shared_ptr<T>(object->shared_from_this(), object);
  }
  Ref(const std::shared_ptr<T>& object) : ptr_(object) {}
  T* get() const {
    auto locked = ptr_.lock();
    return locked && !locked->IsDestroyed() ? locked.get() : nullptr;
  }
  // The object even when destroyed, while it still exists.
  T* raw() const { return ptr_.lock().get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return raw() == o.raw(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // A child by name, or a path of names separated by "/".
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition = Vector3::zero();
  Quaternion localRotation = Quaternion::identity();
  Vector3 localScale = Vector3::one();

  Vector3 position() const;
  void set_position(Vector3 world);
  Quaternion rotation() const;
  void set_rotation(Quaternion world);
  Vector3 lossyScale() const;
  Vector3 localEulerAngles() const;
  void set_localEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  GameObject* owner_;
};

namespace detail {
// Counts changes to the scenes' structure: a parent changed, a component added, enabled, disabled or
// destroyed. What is worked out from the structure (a rectangle's size, its parent rectangle) stays good
// while the count stays the same.
inline std::atomic<uint64_t> g_structure_changes{0};
inline uint64_t StructureStamp() { return g_structure_changes.load(std::memory_order_relaxed); }
inline void StructureChanged() { g_structure_changes.fetch_add(1, std::memory_order_relaxed); }

// The frame calls a type overrides; a component made without its type known is taken to have them all.
enum : uint8_t { kStartHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllHooks = 7 };
}  // namespace detail

class Component : public Object {
 public:
  static constexpr uint32_t kNotRegistered = ~uint32_t{0};

  ~Component() override;

  GameObject* gameObject() const { return owner_.lock().get(); }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  // A routine that lives as long as this component and its object stay alive and active, and with it
  // every task it starts and awaits; a task it lets go with Forget() runs on its own.
  template <class F>
  void StartCoroutine(F&& routine);
  void StopAllCoroutines();

  // The engine's calls, in their order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // Copies this component's settings onto a fresh component of the same type (object templates).
  virtual std::shared_ptr<Component> CloneComponent() const { return nullptr; }

 private:
  friend class GameObject;
  friend class World;
  void RefreshActivation();
  bool CanStartRoutine() const;
  std::shared_ptr<LifeToken> RoutineToken();

  template <class T, class... A>
  friend std::shared_ptr<T> MakeComponent(A&&... args);

  // Small and first, so they share the object's first bytes: a frame walks many components.
  uint8_t hooks_ = detail::kAllHooks;
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool enable_notified_ : 1 = false;
  // The routines' token is kept aside while this is set: most components never start one, and every
  // byte here is walked by each frame.
  bool has_routines_ : 1 = false;
  uint32_t live_index_ = kNotRegistered;
  std::weak_ptr<GameObject> owner_;
};

namespace detail {
// A hook whose name still finds Component's own is not overridden; anything else (an override, an
// overload, one that is not public) counts as overridden.
template <class T>
concept KeepsBaseStart = std::is_same_v<decltype(&T::Start), void (Component::*)()>;
template <class T>
concept KeepsBaseUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept KeepsBaseLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <class T>
constexpr uint8_t HooksOf() {
  return (KeepsBaseStart<T> ? 0 : kStartHook) | (KeepsBaseUpdate<T> ? 0 : kUpdateHook) |
         (KeepsBaseLateUpdate<T> ? 0 : kLateUpdateHook);
}
}  // namespace detail

// A new component of type T, not yet on an object; the frame loop learns from T which calls it needs, and
// components of one size are kept together in memory.
template <class T, class... A>
std::shared_ptr<T> MakeComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  auto c = std::allocate_shared<T>(PoolAllocator<T>(), std::forward<A>(args)...);
  static_cast<Component&>(*c).hooks_ = detail::HooksOf<T>();
  return c;
}

class GameObject : public Object {
 public:
  // A new object at the root of the active scene, or under a parent.
  static GameObject* Create(std::string name = "New Game Object", GameObject* parent = nullptr);
  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  Scene* scene() const { return scene_; }
  // False when no canvas is on this object, so lookups of canvases up a UI tree skip it.
  bool MayHaveCanvas() const { return has_canvas_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = MakeComponent<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(c);
    return c->gameObject() == this ? raw : nullptr;
  }
  Component* AddComponent(std::shared_ptr<Component> component);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // The first active object with this name, or with this path of names ("Root/Child").
  static GameObject* Find(std::string_view nameOrPath);

  int layer = 0;
  std::string tag = "Untagged";

  std::shared_ptr<GameObject> shared() { return std::static_pointer_cast<GameObject>(shared_from_this()); }

 private:
  friend class Transform;
  friend class World;
  friend class Scene;
  friend class Component;
  // Made by Create only.
  class Key {
    Key() = default;
    friend class GameObject;
  };

 public:
  GameObject(Key, std::string name);

 private:
  void Attach(std::shared_ptr<Component> component);
  void RefreshHierarchy();
  void Walk(const std::function<void(GameObject&)>& fn);

  Transform transform_{this};
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool has_canvas_ : 1 = false;
  // Torn down at the moment: its components stay listed until it is gone, so the teardown walks the
  // list itself rather than a copy.
  bool dying_ : 1 = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Deferred to the end of the frame; with a delay, after that many seconds of game time.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// At once, with the same calls.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

namespace detail {
// The component as a T, or null. Whether a class is a T is found once per class: lookups by type run
// every frame, and a cast that fails costs type-name comparisons.
template <class T>
T* ComponentCast(Component* c) {
  const std::type_info* type = &typeid(*c);
  if constexpr (std::is_base_of_v<Component, T>) {
    if (type == &typeid(T)) return static_cast<T*>(c);
  }
  static std::unordered_map<const std::type_info*, bool> isA;
  auto known = isA.find(type);
  if (known != isA.end() && !known->second) return nullptr;
  T* cast = dynamic_cast<T*>(c);
  if (known == isA.end()) isA.emplace(type, cast != nullptr);
  return cast;
}
}  // namespace detail

// Every component of the loaded scenes, in scene order (roots in order, depth first).
void ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive = false);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachComponent(
      [&](Component& c) {
        if (auto* t = detail::ComponentCast<T>(&c)) {
          found = t;
          return false;
        }
        return true;
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  ForEachComponent(
      [&](Component& c) {
        if (auto* t = detail::ComponentCast<T>(&c)) found.push_back(t);
        return true;
      },
      includeInactive);
  return found;
}

// ---- templates ----

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = detail::ComponentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !active_in_hierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& child : children_)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !active_in_hierarchy_) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (auto& child : children_)
    for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->active_in_hierarchy_) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  auto* o = gameObject();
  return o ? o->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  auto* o = gameObject();
  return o ? o->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  auto* o = gameObject();
  return o ? o->GetComponentInParent<T>(includeInactive) : nullptr;
}

template <class F>
void Component::StartCoroutine(F&& routine) {
  if (!CanStartRoutine()) return;
  // The callable is kept with the routine's frame: a lambda's captures must outlive it.
  auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(routine));
  auto& pending = detail::PendingRoutineSlot();
  pending.keep_alive = holder;
  // Cleared however the call ends, so no unrelated coroutine takes the callable.
  struct ClearPending {
    detail::PendingRoutine& slot;
    ~ClearPending() { slot = {}; }
  } clear{pending};
  // Every frame made while the routine's body runs belongs to this component.
  auto root = std::make_shared<detail::RoutineLink>();
  root->token = RoutineToken();
  detail::RunningAs running(std::move(root));
  (*holder)();
}

}  // namespace platform
