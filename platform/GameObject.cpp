/*
 * Keeps the scene tree: who is whose child, where each object sits in the world, and which
 * components are awake and enabled. Parents and scenes own their objects through shared pointers,
 * while parent_ points back without owning. World placement is not stored but worked out from the
 * local values up to the root. A change of activity or parent goes through RefreshHierarchy, which
 * updates the subtree's flags and then has RefreshActivation send Awake, OnEnable or OnDisable to
 * the components.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <mutex>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

// ---- Transform ----

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent ? parent->owner_ : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children_[index]->transform_;
}

// Follows names separated by slashes, one level per name, inactive children included. An empty
// path gives this transform itself. The first child with a matching name is taken for good: with
// two children A of which only the second has a B, the path A/B gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& child : at->owner_->children_) {
      if (!child->IsDestroyed() && child->name() == part) {
        next = &child->transform_;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

// The index counts in the list without this object: in A, B, C, moving A to 1 gives B, A, C.
// Values out of range are clamped to the ends.
void Transform::SetSiblingIndex(int index) {
  if (owner_->IsDestroyed()) return;
  auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
  const auto at = std::find_if(list.begin(), list.end(), [this](const auto& o) { return o.get() == owner_; });
  if (at == list.end()) return;
  const int from = static_cast<int>(at - list.begin());
  // Holds the object through the erase, as the list may have the last owning reference.
  auto keep = list[from];
  list.erase(list.begin() + from);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, keep);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

namespace {
// Where a transform sits in the world. Worked out root first in one walk, with the same operations in
// the same order as composing each parent's placement in turn.
struct Placement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};
// Climbs to the root, then applies scale, rotation and position on the way back. Under an
// unrotated parent at x 10 with scale 2, a child at local x 3 lands at 2 * 3 + 10 = 16.
Placement PlacementOf(const Transform& t) {
  const Transform* p = t.parent();
  if (!p) return {t.localPosition, t.localRotation, t.localScale};
  const Placement up = PlacementOf(*p);
  return {up.rotation * Vector3::Scale(up.scale, t.localPosition) + up.position, up.rotation * t.localRotation,
          Vector3::Scale(up.scale, t.localScale)};
}
}  // namespace

Vector3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPosition;
  const Placement up = PlacementOf(*p);
  return up.rotation * Vector3::Scale(up.scale, localPosition) + up.position;
}

void Transform::set_position(Vector3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::set_rotation(Quaternion world) {
  const Transform* p = parent();
  localRotation = p ? p->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

Vector3 Transform::localEulerAngles() const {
  // Only the z angle is meaningful for the 2D scenes of the game.
  float z = localRotation.EulerZ();
  // Turns a negative angle into its positive twin: -90 becomes 270.
  if (z < 0) z += 360.0f;
  return {0, 0, z};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Placement at = PlacementOf(*this);
  return at.rotation * Vector3::Scale(at.scale, local) + at.position;
}

// Undoes TransformPoint in reverse order: position, rotation, scale. Unrotated at x 10 with scale
// 2, world x 16 gives (16 - 10) / 2 = 3. An axis with scale 0 gives 0 instead of a division by
// zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Placement at = PlacementOf(*this);
  Vector3 v = at.rotation.Inverse() * (world - at.position);
  const Vector3 s = at.scale;
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// ---- Component ----

Component::~Component() { StopAllCoroutines(); }

Transform& Component::transform() const { return gameObject()->transform(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  detail::StructureChanged();
  RefreshActivation();
}

// Tells what the component was last notified of, not a fresh look at the flags. It turns true just
// before OnEnable and false just before OnDisable.
bool Component::isActiveAndEnabled() const { return enable_notified_; }

void Component::RefreshActivation() {
  if (IsDestroyed() || World::Get().Building()) return;
  auto owner = owner_.lock();
  if (!owner || owner->IsDestroyed()) return;
  // Awake comes once, when the object is first active, even if the component is disabled. The flag
  // is set first so that a nested refresh from inside Awake does not repeat it.
  if (owner->active_in_hierarchy_ && !awoken_) {
    awoken_ = true;
    SafeCall(*this, "Awake", [this] { Awake(); });
    if (IsDestroyed()) return;
  }
  // Worked out after Awake, which may have disabled the component or switched the object off.
  const bool should = owner->active_in_hierarchy_ && enabled_;
  // Only a difference from what was last sent calls a handler, so a repeated refresh sends
  // nothing. The flag and World are updated before the handler, so a nested refresh sees the new
  // state.
  if (should && !enable_notified_) {
    enable_notified_ = true;
    World::Get().Sync(this);
    SafeCall(*this, "OnEnable", [this] { OnEnable(); });
  } else if (!should && enable_notified_) {
    enable_notified_ = false;
    World::Get().Sync(this);
    SafeCall(*this, "OnDisable", [this] { OnDisable(); });
  }
  // Disabling the component alone leaves its routines running; here only an inactive object ends
  // them.
  if (!owner->active_in_hierarchy_) StopAllCoroutines();
}

bool Component::CanStartRoutine() const {
  auto* o = gameObject();
  if (IsDestroyed() || !o || !o->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + (o ? o->name() : std::string()) +
               "' is inactive!");
    return false;
  }
  return true;
}

namespace {
// The routine tokens of the components that started routines. A component may be freed on any thread.
struct RoutineTokens {
  std::mutex lock;
  // Keyed by address, so an entry must go before its component is freed, or a new component at the
  // same address would inherit the token.
  std::unordered_map<const Component*, std::shared_ptr<LifeToken>> of;
};
RoutineTokens& Tokens() {
  static auto* tokens = new RoutineTokens();  // components may outlive this file's statics
  return *tokens;
}
}  // namespace

std::shared_ptr<LifeToken> Component::RoutineToken() {
  auto& tokens = Tokens();
  std::lock_guard guard(tokens.lock);
  auto& token = tokens.of[this];
  if (!token) token = std::make_shared<LifeToken>();
  has_routines_ = true;
  return token;
}

void Component::StopAllCoroutines() {
  if (!has_routines_) return;
  std::shared_ptr<LifeToken> token;
  {
    auto& tokens = Tokens();
    std::lock_guard guard(tokens.lock);
    if (auto it = tokens.of.find(this); it != tokens.of.end()) {
      token = std::move(it->second);
      tokens.of.erase(it);
    }
    has_routines_ = false;
  }
  // Called with the lock released: the mutex is not recursive, so whatever stopping sets off can
  // still use this table.
  if (token) token->StopAll();
}

// ---- GameObject ----

GameObject::GameObject(Key, std::string name) { set_name(std::move(name)); }
GameObject::~GameObject() = default;

// The parent's child list or the scene's root list owns the new object; the returned pointer does
// not. A null or destroyed parent makes it a root of the active scene.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto o = std::allocate_shared<GameObject>(PoolAllocator<GameObject>(), Key(), std::move(name));
  if (parent && !parent->IsDestroyed()) {
    o->parent_ = parent;
    o->scene_ = parent->scene_;
    parent->children_.push_back(o);
  } else {
    Scene* scene = World::Get().ActiveScene();
    o->scene_ = scene;
    scene->roots_.push_back(o);
  }
  o->active_in_hierarchy_ = o->active_self_ && (!o->parent_ || o->parent_->active_in_hierarchy_);
  return o.get();
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  if (IsDestroyed()) {
    Log::Error("Cannot add a component to the destroyed object '" + name() + "'");
    return;
  }
  // The owner must be set before RefreshActivation, which does nothing without one. World also
  // gets to know the component before its Awake can run.
  component->owner_ = shared();
  components_.push_back(component);
  if (detail::ComponentCast<Canvas>(component.get())) has_canvas_ = true;
  detail::StructureChanged();
  World::Get().Register(component.get());
  if (World::Get().Building()) World::Get().DeferActivation(component);
  else component->RefreshActivation();
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
  Attach(component);
  // A component refused by a destroyed object did not get this object as its owner, so the caller
  // gets null.
  return component->gameObject() == this ? component.get() : nullptr;
}

void GameObject::SetActive(bool active) {
  if (IsDestroyed() || active_self_ == active) return;
  active_self_ = active;
  RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
  // The whole subtree takes its new state first, so that the calls see it (a parent waking up finds its
  // children active), then the components are told, parents before children.
  std::vector<std::shared_ptr<GameObject>> changed;
  auto collect = [&changed](auto& self, GameObject& object) -> void {
    const bool now = object.active_self_ && (!object.parent_ || object.parent_->active_in_hierarchy_);
    // An unchanged object ends the descent, as its children's state depends on it. When a root is
    // switched on, a child whose own active_self_ is off stays off and its subtree is not visited.
    if (now == object.active_in_hierarchy_) return;
    object.active_in_hierarchy_ = now;
    changed.push_back(object.shared());
    for (auto& child : object.children_)
      if (child->parent_ == &object) self(self, *child);
  };
  collect(collect, *this);
  for (auto& object : changed) {
    // Copies: the calls may add or remove components and children.
    auto comps = object->components_;
    for (auto& c : comps) c->RefreshActivation();
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (IsDestroyed() || parent == parent_) return;
  if (parent && parent->IsDestroyed()) {
    Log::Error("Cannot make '" + name() + "' a child of the destroyed object '" + parent->name() + "'");
    return;
  }
  // Climbs from the new parent to its root. Meeting this object there would close a loop, and
  // walks over the parents would not end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("Cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
      return;
    }
  auto keep = shared();
  // Taken before the relink, since both are worked out through parent_.
  const Vector3 worldPos = transform_.position();
  const Quaternion worldRot = transform_.rotation();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  from.erase(std::remove(from.begin(), from.end(), keep), from.end());
  parent_ = parent;
  Scene* scene = parent ? parent->scene_ : scene_;
  if (parent) parent->children_.push_back(keep);
  else scene->roots_.push_back(keep);
  Walk([scene](GameObject& o) { o.scene_ = scene; });
  detail::StructureChanged();
  // Position and rotation are restored but localScale is not adjusted, so the size in the world
  // may change.
  if (worldPositionStays) {
    transform_.set_position(worldPos);
    transform_.set_rotation(worldRot);
  }
  // Comes last so that handlers see the finished tree. Moving an active object under an inactive
  // parent sends OnDisable from here.
  RefreshHierarchy();
}

// Visits the parent first and loops over the live child lists, so fn must not add, remove or move
// children.
void GameObject::Walk(const std::function<void(GameObject&)>& fn) {
  fn(*this);
  for (auto& child : children_) child->Walk(fn);
}

namespace {
GameObject* FindIn(const std::vector<std::shared_ptr<GameObject>>& list, std::string_view name) {
  for (auto& o : list) {
    if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
    if (o->name() == name) return o.get();
    if (auto* found = FindIn(o->children(), name)) return found;
  }
  return nullptr;
}
}  // namespace

// A bare name matches at any depth, while a path with a slash starts at a root: /Menu finds only a
// root, and Menu/Play a child of a root called Menu. When one root lacks the path, the next root
// or scene is tried. Inactive objects are not returned.
GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto& world = World::Get();
  const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  const size_t slash = nameOrPath.find('/');
  for (Scene* scene : world.Scenes()) {
    if (slash == std::string_view::npos && !rooted) {
      if (auto* found = FindIn(scene->roots_, nameOrPath)) return found;
      continue;
    }
    const std::string_view head = nameOrPath.substr(0, slash);
    for (auto& root : scene->roots_) {
      if (root->IsDestroyed() || root->name() != head) continue;
      Transform* t = slash == std::string_view::npos ? &root->transform_
                                                      : root->transform_.Find(nameOrPath.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
  }
  return nullptr;
}

// ---- free functions ----

void Destroy(GameObject* object, float delay) {
  if (object) World::Get().DestroyLater(object, delay);
}
void Destroy(Component* component, float delay) {
  if (component) World::Get().DestroyLater(component, delay);
}
void DestroyImmediate(GameObject* object) {
  if (object) World::Get().DestroyNow(object);
}
void DestroyImmediate(Component* component) {
  if (component) World::Get().DestroyNow(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!IsAlive(object)) return;
  if (object->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  World::Get().Keep(object);
}

namespace {
// False means fn asked to stop, and it is passed up through the levels to end the whole walk. An
// object's components come before those of its children, and EventSystem::RaycastUI takes its
// order numbers from this.
bool WalkComponents(const std::vector<std::shared_ptr<GameObject>>& list, const std::function<bool(Component&)>& fn,
                    bool includeInactive) {
  for (auto& o : list) {
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (auto& c : o->components())
      if (!c->IsDestroyed() && !fn(*c)) return false;
    if (!WalkComponents(o->children(), fn, includeInactive)) return false;
  }
  return true;
}
}  // namespace

void ForEachComponent(const std::function<bool(Component&)>& fn, bool includeInactive) {
  for (Scene* scene : World::Get().Scenes()) {
    auto roots = scene->GetRootGameObjects();
    std::vector<std::shared_ptr<GameObject>> list;
    // Owning copies, so a root that fn removes from the scene stays valid until the walk of that
    // scene ends.
    for (auto* r : roots) list.push_back(r->shared());
    if (!WalkComponents(list, fn, includeInactive)) return;
  }
}

}  // namespace platform
