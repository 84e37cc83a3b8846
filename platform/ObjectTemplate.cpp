/*
 * Copies trees of game objects, and keeps a store of template trees that are built on first
 * request. InstantiateTree works in passes: objects, components, references, then placement and
 * activation, with a CloneMap linking originals to copies throughout. The store keeps builders by
 * path; Load runs one beneath an inactive root and remembers the result. A reset forgets the built
 * trees but keeps the builders, so a later Load builds again.
 */
#include "platform/ObjectTemplate.h"

#include <exception>
#include <map>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace platform {

// ---- CloneMap ----

GameObject* CloneMap::CopyOf(const GameObject* original) const {
  auto it = objects_.find(original);
  return it == objects_.end() ? nullptr : it->second;
}

Component* CloneMap::CopyOf(const Component* original) const {
  auto it = components_.find(original);
  return it == components_.end() ? nullptr : it->second;
}

// A reference inside the copied tree moves to the copy, while one to an object outside it keeps
// its target. CopyOf instead gives null for what was not copied.
GameObject* CloneMap::Map(GameObject* original) const {
  if (!original) return nullptr;
  auto* copy = CopyOf(original);
  return copy ? copy : original;
}

Component* CloneMap::Map(Component* original) const {
  if (!original) return nullptr;
  auto* copy = CopyOf(original);
  return copy ? copy : original;
}

// ---- copying ----

namespace {

void CopyObjectSettings(const GameObject& from, GameObject& to) {
  to.transform().localPosition = from.transform().localPosition;
  to.transform().localRotation = from.transform().localRotation;
  to.transform().localScale = from.transform().localScale;
  to.layer = from.layer;
  to.tag = from.tag;
}

// Objects first, in tree order; each pair goes into the map.
void CopyChildren(const GameObject& from, GameObject& to, CloneMap& map,
                  std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  for (const auto& child : from.children()) {
    // Skipping a destroyed child skips everything below it as well.
    if (child->IsDestroyed()) continue;
    auto* copy = GameObject::Create(child->name(), &to);
    copy->SetActive(child->activeSelf());  // under the inactive root: nothing wakes yet
    CopyObjectSettings(*child, *copy);
    map.Add(child.get(), copy);
    pairs.emplace_back(child.get(), copy);
    CopyChildren(*child, *copy, map, pairs);
  }
}

void CopyComponents(const GameObject& from, GameObject& to, CloneMap& map,
                    std::vector<std::pair<const Component*, Component*>>& made) {
  for (const auto& c : from.components()) {
    if (c->IsDestroyed()) continue;
    std::shared_ptr<Component> clone;
    // A component that fails to copy is logged and left out; the others still get their copies.
    try {
      clone = c->CloneComponent();
    } catch (...) {
      Log::Error("Instantiate: copying " + FullTypeName(typeid(*c)) + " of '" + from.name() +
                 "' failed: " + detail::DescribeException(std::current_exception()));
      continue;
    }
    if (!clone) {
      Log::Warning("Instantiate: " + FullTypeName(typeid(*c)) + " of '" + from.name() +
                   "' cannot be copied (no CloneComponent); the copy goes without it");
      continue;
    }
    // A clone must come back unattached, since it is handed to `to` below.
    if (clone->gameObject()) {
      Log::Error("Instantiate: CloneComponent of " + FullTypeName(typeid(*c)) +
                 " returned a component that already belongs to an object");
      continue;
    }
    // Set before attaching, so the component already has its enabled state when AddComponent sees
    // it.
    clone->set_enabled(c->enabled());
    Component* raw = to.AddComponent(std::move(clone));
    map.Add(c.get(), raw);
    made.emplace_back(c.get(), raw);
  }
}

}  // namespace

namespace detail {

// Returns null when the original is missing or destroyed, when the given parent is destroyed, or
// when the copy destroys itself on the way. A null parent is allowed.
GameObject* InstantiateTree(const GameObject* original, GameObject* parent, bool worldSpace, const Vector3* position,
                            const Quaternion* rotation, CloneMap* mapOut) {
  if (!IsAlive(original)) {
    Log::Error("Instantiate: the object to copy is missing or destroyed");
    return nullptr;
  }
  if (parent && parent->IsDestroyed()) {
    Log::Error("Instantiate: the parent for a copy of '" + original->name() + "' is destroyed");
    return nullptr;
  }
  CloneMap local;
  // A caller that passes its own map can look up the copies afterwards.
  CloneMap& map = mapOut ? *mapOut : local;

  auto* root = GameObject::Create(original->name() + "(Clone)", parent);
  // Turned off before anything is attached, so no component wakes while references still point at
  // the originals.
  root->SetActive(false);
  CopyObjectSettings(*original, *root);
  map.Add(original, root);
  std::vector<std::pair<const GameObject*, GameObject*>> pairs{{original, root}};
  CopyChildren(*original, *root, map, pairs);

  std::vector<std::pair<const Component*, Component*>> made;
  // `pairs` lists the root first and then the tree, so the objects all exist before the first
  // component is cloned.
  for (auto& [from, to] : pairs) CopyComponents(*from, *to, map, made);

  // Runs after the last component is copied, because a reference may point to one copied later: a
  // component on the first child can refer to one on the second.
  for (auto& [from, to] : made) {
    if (auto* remap = dynamic_cast<CloneReferences*>(to)) {
      try {
        remap->RemapReferences(map);
      } catch (...) {
        Log::Error("Instantiate: re-pointing the references of " + FullTypeName(typeid(*to)) + " failed: " +
                   DescribeException(std::current_exception()));
      }
    }
  }

  if (position) root->transform().set_position(*position);
  if (rotation) root->transform().set_rotation(*rotation);
  // The local position copied earlier would land elsewhere under a different parent, so the
  // original's world position and rotation are applied instead. Scale keeps its copied local
  // value. An explicit position skips this step.
  if (worldSpace && !position) {
    root->transform().set_position(original->transform().position());
    root->transform().set_rotation(original->transform().rotation());
  }
  // Something in the copy may have destroyed the root already (a remap that throws is logged above).
  if (!root->IsDestroyed()) root->SetActive(original->activeSelf());
  // Checked again, because activation can run code that destroys the root.
  return root->IsDestroyed() ? nullptr : root;
}

}  // namespace detail

GameObject* Instantiate(const GameObject* original, GameObject* parent, bool instantiateInWorldSpace) {
  return detail::InstantiateTree(original, parent, instantiateInWorldSpace, nullptr, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, GameObject* parent) {
  // The pointers refer to this call's own parameters, which live until InstantiateTree returns.
  return detail::InstantiateTree(original, parent, true, &position, &rotation, nullptr);
}

// ---- template store ----

namespace {
struct Store {
  std::map<std::string, ObjectTemplates::Builder> builders;
  // An entry can outlive its object, so users of this map test the Ref for null before using it.
  std::map<std::string, Ref<GameObject>> built;
  Ref<GameObject> root;
};

Store& TheStore() {
  static Store store;
  // A static initialiser runs once, so the hook is added a single time however often the store is
  // fetched.
  static const bool hooked = [] {
    Application::AddResetHook([] {
      TheStore().built.clear();
      TheStore().root.reset();
    });
    return true;
  }();
  (void)hooked;
  return store;
}

GameObject* StoreRoot() {
  auto& s = TheStore();
  // Made on demand and made anew if the earlier root is gone, for example after a reset.
  if (auto* r = s.root.get()) return r;
  auto* r = GameObject::Create("[Templates]");
  // Inactive, so components that builders add beneath it do not wake.
  r->SetActive(false);
  DontDestroyOnLoad(r);
  s.root = Ref<GameObject>(r);
  return r;
}

std::string LastSegment(const std::string& path) {
  // "ui/menu/Play" gives "Play", a path without a slash is returned whole, and one ending in a
  // slash gives an empty name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void ObjectTemplates::Register(const std::string& path, Builder builder) {
  auto& s = TheStore();
  if (!builder) {
    Log::Error("ObjectTemplates: empty builder for '" + path + "'");
    return;
  }
  s.builders[path] = std::move(builder);
  // Registering a path again discards the tree from the previous builder, so the next Load uses
  // the new one.
  if (auto it = s.built.find(path); it != s.built.end()) {
    if (auto* old = it->second.get()) DestroyImmediate(old);
    s.built.erase(it);
  }
}

void ObjectTemplates::Unregister(const std::string& path) {
  auto& s = TheStore();
  s.builders.erase(path);
  if (auto it = s.built.find(path); it != s.built.end()) {
    if (auto* old = it->second.get()) DestroyImmediate(old);
    s.built.erase(it);
  }
}

bool ObjectTemplates::IsRegistered(const std::string& path) { return TheStore().builders.count(path) > 0; }

GameObject* ObjectTemplates::Load(const std::string& path) {
  auto& s = TheStore();
  if (auto it = s.built.find(path); it != s.built.end()) {
    if (auto* t = it->second.get()) return t;
    // The tree was destroyed elsewhere; dropping the stale entry lets the code below rebuild it.
    s.built.erase(it);
  }
  auto b = s.builders.find(path);
  if (b == s.builders.end()) return nullptr;
  auto builder = b->second;  // a builder may register more templates
  auto* root = Create(LastSegment(path));
  try {
    // The tree is recorded only after the builder returns, so a builder must not Load its own
    // path: it would be started again each time.
    builder(root);
  } catch (...) {
    Log::Error("ObjectTemplates: building '" + path + "' failed: " + detail::DescribeException(std::current_exception()));
    DestroyImmediate(root);
    return nullptr;
  }
  // A builder may have destroyed its own root without throwing; nothing is stored then.
  if (!IsAlive(root)) return nullptr;
  TheStore().built[path] = Ref<GameObject>(root);
  return root;
}

GameObject* ObjectTemplates::Create(const std::string& name) { return GameObject::Create(name, StoreRoot()); }

bool ObjectTemplates::IsTemplate(const GameObject* object) {
  auto* root = TheStore().root.get();
  if (!root || !object) return false;
  // Starts at the parent, so the store's root is not a template itself, while objects at any depth
  // beneath it count as one.
  for (const GameObject* o = object->parent(); o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace platform
