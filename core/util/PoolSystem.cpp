/*
 * Hands out instances of a template and takes them back, making a new batch only when none is
 * ready. A request turns a key into a template, finds or makes its pool, refills it if empty, then
 * activates the front object and moves it from freeObjects to requiredObjects; a return looks the
 * template up in templateObjectMaps to reach the same pool. Pools and containers belong to the
 * singleton instance, while the key and object maps are static and emptied by a reset hook.
 */
#include "core/util/PoolSystem.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

using platform::GameObject;

namespace {
// Compares raw pointers, so a reference to an already destroyed object still matches; ReturnObject
// needs that to drop such objects.
bool Holds(const std::vector<Pool::ObjectRef>& list, const GameObject* obj) {
  return std::any_of(list.begin(), list.end(), [obj](const Pool::ObjectRef& r) { return r.raw() == obj; });
}
void Drop(std::vector<Pool::ObjectRef>& list, const GameObject* obj) {
  std::erase_if(list, [obj](const Pool::ObjectRef& r) { return r.raw() == obj; });
}
}  // namespace

// ---- Pool ----

Pool::Pool(std::shared_ptr<GameObject> source_) : source(std::move(source_)) {
  if (source) instanceId = source->GetInstanceID();
}

void Pool::ReturnObject(GameObject* obj) {
  if (!obj) return;
  if (obj->IsDestroyed()) {
    // A destroyed object must never be handed out again.
    Drop(requiredObjects, obj);
    Drop(freeObjects, obj);
    return;
  }
  obj->SetActive(false);
  ReturnToContainer(obj);
  Drop(requiredObjects, obj);
  // Returning the same object twice must not list it twice, or two callers would later be given
  // one object.
  if (!Holds(freeObjects, obj)) freeObjects.emplace_back(obj);
}

void Pool::Reclaim() {
  // ReturnObject removes entries from requiredObjects, so the loop walks a copy.
  auto copy = requiredObjects;
  for (auto& ref : copy) {
    GameObject* obj = ref.get();
    if (obj && !obj->activeSelf()) ReturnObject(obj);
  }
  std::erase_if(requiredObjects, [](const ObjectRef& r) { return !r; });
}

void Pool::ReturnToContainer(GameObject* obj) {
  if (auto* c = container.get()) obj->SetParent(c);
  // Under the container, a zero local position puts the object at the container's own spot, which
  // Container sets far out at s_initPosition.
  obj->transform().localPosition = platform::Vector3::zero();
}

void Pool::AddNewObject(GameObject* obj) { freeObjects.emplace_back(obj); }

void Pool::CleanUp(GameObject* obj) {
  if (obj) platform::Destroy(obj);
}

// ---- RectTransformPool ----

void RectTransformPool::ReturnToContainer(GameObject* obj) {
  // Only objects registered through AddNewObject are moved; others keep their parent. Unlike the
  // base version, the local position is not zeroed.
  if (!rects.count(obj->GetInstanceID())) return;
  if (auto* c = container.get()) obj->SetParent(c, true);
}

void RectTransformPool::AddNewObject(GameObject* obj) {
  Pool::AddNewObject(obj);
  rects[obj->GetInstanceID()] = platform::Ref<platform::RectTransform>(obj->GetComponent<platform::RectTransform>());
}

void RectTransformPool::CleanUp(GameObject* obj) {
  if (!obj) return;
  rects.erase(obj->GetInstanceID());
  platform::Destroy(obj);
}

// ---- PoolSystem ----

void PoolSystem::HookStatics() {
  // The static initialiser runs its lambda once, so calling this from many entry points still adds
  // a single hook.
  static const bool hooked = [] {
    platform::Application::AddResetHook([] {
      sizePreload = 5;
      cachedObjects.clear();
      templateObjectMaps.clear();
    });
    return true;
  }();
  (void)hooked;
}

// Unsigned arithmetic lets long keys wrap around, where signed overflow would be undefined. For
// "ab": 97, then 97 * 31 + 98 = 3105.
int32_t PoolSystem::KeyHash(std::string_view key) {
  uint32_t h = 0;
  for (unsigned char c : key) h = h * 31u + c;
  return static_cast<int32_t>(h);
}

void PoolSystem::SetObject(const std::string& key, Template* templateObject) {
  HookStatics();
  if (!platform::IsAlive(templateObject)) {
    platform::Log::Error("PoolSystem: SetObject for key '" + key + "' without a template");
    return;
  }
  // A later template replaces an earlier one under the same key, including the empty entry left by
  // a failed load.
  auto& entry = cachedObjects[KeyHash(key)];
  if (entry.get() == templateObject) return;
  entry = templateObject->shared();
}

GameObject* PoolSystem::RequireObject(const std::string& key) {
  HookStatics();
  auto it = cachedObjects.find(KeyHash(key));
  if (it != cachedObjects.end() && platform::IsAlive(it->second)) return RequireObject(it->second.get());
  auto* obj = RequireObjectFromResources(key);
  if (!obj) platform::Log::Error("Call SetObject first to make pool for key '" + key + "'");
  return obj;
}

GameObject* PoolSystem::RequireObjectFromResources(const std::string& path) {
  HookStatics();
  const int32_t hash = KeyHash(path);
  auto it = cachedObjects.find(hash);
  // The result is stored even when loading fails, so later requests for that key return null
  // without trying again until SetObject or a reset changes the entry.
  if (it == cachedObjects.end()) {
    auto* loaded = platform::ObjectTemplates::Load(path);
    if (!loaded)
      platform::Log::Error("DefaultPool failed to load \"" + path + "\" . Make sure it's in a \"Resources\" folder.");
    it = cachedObjects.emplace(hash, loaded ? loaded->shared() : nullptr).first;
  }
  if (!platform::IsAlive(it->second)) return nullptr;
  return RequireObject(it->second.get());
}

GameObject* PoolSystem::RequireObject(Template* templateObject) { return RequireObject(templateObject, sizePreload); }

Pool* PoolSystem::PoolOf(Template* templateObject) {
  auto it = pools.find(templateObject->GetInstanceID());
  return it == pools.end() ? nullptr : it->second.get();
}

GameObject* PoolSystem::Container(Pool& pool) {
  // The slot is a reference into the map, so assigning it below also updates containers. A
  // container that was destroyed reads as null here and is replaced; a live one is reused, even by
  // a new pool made after ReleasePool.
  auto& slot = containers[pool.instanceId];
  if (auto* c = slot.get()) {
    pool.container = slot;
    return c;
  }
  auto* c = GameObject::Create(pool.source->name() + "s", gameObject());
  c->transform().set_position(Pool::s_initPosition);
  slot = platform::Ref<GameObject>(c);
  pool.container = slot;
  return c;
}

GameObject* PoolSystem::RequireObject(Template* templateObject, int preloadCount) {
  HookStatics();
  if (!platform::IsAlive(templateObject)) {
    platform::Log::Error("PoolSystem: RequireObject without a template");
    return nullptr;
  }
  PoolSystem* self = Ins();
  if (!self) return nullptr;

  const int64_t id = templateObject->GetInstanceID();
  Pool* pool = self->PoolOf(templateObject);
  if (!pool) {
    auto shared = templateObject->shared();
    std::unique_ptr<Pool> made;
    // The kind of pool is fixed at creation by whether the template has a RectTransform.
    if (templateObject->GetComponent<platform::RectTransform>()) made = std::make_unique<RectTransformPool>(shared);
    else made = std::make_unique<Pool>(shared);
    pool = made.get();
    self->pools[id] = std::move(made);
  }

  // Ready objects destroyed by others (with their container, say) are gone for good.
  std::erase_if(pool->freeObjects, [](const Pool::ObjectRef& r) { return !r; });
  // Objects that were merely deactivated are collected only now, when nothing is ready, so that
  // they are reused before new ones are made.
  if (pool->freeObjects.empty() && !pool->requiredObjects.empty()) pool->Reclaim();

  if (pool->freeObjects.empty()) {
    if (preloadCount < 1) {
      platform::Log::Error("PoolSystem: preloadCount must be at least 1 (pool of '" + templateObject->name() + "')");
      return nullptr;
    }
    GameObject* container = self->Container(*pool);
    // With a preload of 5, the first request makes five objects and leaves four ready; a sixth
    // request while all five are still active makes five more.
    for (int i = 0; i < preloadCount; ++i) {
      auto* obj = platform::Instantiate(templateObject, Pool::s_initPosition, platform::Quaternion::identity(),
                                        container);
      if (!obj) continue;
      obj->SetActive(false);
      pool->AddNewObject(obj);
    }
    // Creating and deactivating the batch can run object code that destroys some of it, and
    // front() below must refer to a live object.
    std::erase_if(pool->freeObjects, [](const Pool::ObjectRef& r) { return !r; });
    if (pool->freeObjects.empty()) return nullptr;
  }

  GameObject* obj = pool->freeObjects.front().get();
  // Removed before activation, so an OnEnable that requests from the same pool cannot receive this
  // very object. Returned objects join at the back, so the one ready longest goes out first.
  pool->freeObjects.erase(pool->freeObjects.begin());
  obj->SetActive(true);
  if (obj->IsDestroyed()) return nullptr;  // its OnEnable destroyed it
  pool->requiredObjects.emplace_back(obj);
  // Lets ReturnObject find the pool from the object alone. An object taken back by Reclaim keeps
  // its entry until the next handout overwrites it.
  templateObjectMaps[obj->GetInstanceID()] = templateObject->shared();
  return obj;
}

void PoolSystem::ReturnObject(GameObject* obj) {
  HookStatics();
  if (!obj) return;
  auto it = templateObjectMaps.find(obj->GetInstanceID());
  if (it == templateObjectMaps.end()) {
    platform::Log::Warning("PoolSystem: " + obj->name() + " does not exist in Prefab Object Maps");
    return;
  }
  // The copied pointer keeps the template alive during the return. Deactivation can run code that
  // changes the map, so the entry is erased by id afterwards rather than through the iterator.
  auto templ = it->second;
  ReturnObject(templ.get(), obj);
  templateObjectMaps.erase(obj->GetInstanceID());
}

void PoolSystem::ReturnObject(Template* templateObject, GameObject* obj) {
  if (!templateObject || !obj) return;
  PoolSystem* self = Ins();
  if (!self) return;
  Pool* pool = self->PoolOf(templateObject);
  if (!pool) {
    platform::Log::Info("Object with Id: " + std::to_string(templateObject->GetInstanceID()) + " does not have pool");
    return;
  }
  pool->ReturnObject(obj);
}

void PoolSystem::ReleasePool(Template* templateObject) {
  if (!templateObject) return;
  PoolSystem* self = Ins();
  if (!self) return;
  auto it = self->pools.find(templateObject->GetInstanceID());
  if (it == self->pools.end()) return;
  // The pool leaves the map before its objects are destroyed, so code run by their destruction
  // cannot find it through PoolOf. Objects still handed out are destroyed too; the container stays
  // for reuse.
  auto pool = std::move(it->second);
  self->pools.erase(it);
  for (auto* list : {&pool->freeObjects, &pool->requiredObjects})
    for (auto& ref : *list)
      if (auto* obj = ref.get()) pool->CleanUp(obj);
}

void PoolSystem::Cleanup() {
  PoolSystem* self = Ins();
  if (!self) return;
  for (auto& [id, container] : self->containers) {
    auto it = self->pools.find(id);
    if (it == self->pools.end()) continue;
    Pool& pool = *it->second;
    // Reclaiming first means that deactivated but unreturned objects are destroyed as well, while
    // active ones stay handed out.
    pool.Reclaim();
    for (auto& ref : pool.freeObjects)
      if (auto* obj = ref.get()) pool.CleanUp(obj);
    pool.freeObjects.clear();
  }
}

}  // namespace zelko
