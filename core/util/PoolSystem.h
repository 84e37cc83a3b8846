#pragma once
// Recycles scene objects made from object templates: one pool per template, objects taken with
// RequireObject and given back with ReturnObject or simply by deactivating them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/util/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace platform {
class RectTransform;
}

namespace zelko {

class PoolSystem;

// The objects of one template.
class Pool {
 public:
  using ObjectRef = platform::Ref<platform::GameObject>;

  explicit Pool(std::shared_ptr<platform::GameObject> source);
  virtual ~Pool() = default;

  std::vector<ObjectRef> freeObjects;      // ready, inactive
  std::vector<ObjectRef> requiredObjects;  // handed out
  ObjectRef container;
  std::shared_ptr<platform::GameObject> source;
  int64_t instanceId = 0;

  static inline const platform::Vector3 s_initPosition{-5000, -5000, -5000};

  // Deactivates it, puts it back under the container and makes it ready again.
  void ReturnObject(platform::GameObject* obj);
  // Gives back the handed-out objects that were deactivated; forgets those destroyed meanwhile.
  void Reclaim();

  virtual void ReturnToContainer(platform::GameObject* obj);
  virtual void AddNewObject(platform::GameObject* obj);
  virtual void CleanUp(platform::GameObject* obj);
};

// For templates with a UI rectangle: the objects keep their world placement when they come back.
class RectTransformPool : public Pool {
 public:
  using Pool::Pool;
  std::map<int64_t, platform::Ref<platform::RectTransform>> rects;

  void ReturnToContainer(platform::GameObject* obj) override;
  void AddNewObject(platform::GameObject* obj) override;
  void CleanUp(platform::GameObject* obj) override;
};

class PoolSystem : public SingletonMono<PoolSystem> {
 public:
  using Template = platform::GameObject;

  // How many objects an empty pool makes.
  static inline int sizePreload = 5;
  // Templates by the hash of a key text; an empty entry records a failed load.
  static inline std::map<int32_t, std::shared_ptr<Template>> cachedObjects;
  // Handed-out object's instance id -> its template.
  static inline std::map<int64_t, std::shared_ptr<Template>> templateObjectMaps;

  bool hideObjectsInHierarchy = false;  // editor only; nothing to hide here
  std::map<int64_t, std::unique_ptr<Pool>> pools;
  std::map<int64_t, platform::Ref<platform::GameObject>> containers;

  // The 32-bit hash of a key text (h = 31 * h + byte).
  static int32_t KeyHash(std::string_view key);

  static void SetObject(const std::string& key, Template* templateObject);
  static platform::GameObject* RequireObject(const std::string& key);
  static platform::GameObject* RequireObjectFromResources(const std::string& path);
  static platform::GameObject* RequireObject(Template* templateObject);
  static platform::GameObject* RequireObject(Template* templateObject, int preloadCount);

  template <class T>
    requires std::is_base_of_v<platform::Component, T>
  static T* RequireObject(T* component) {
    if (!platform::IsAlive(component)) return nullptr;
    auto* obj = RequireObject(component->gameObject(), sizePreload);
    return obj ? obj->template GetComponent<T>() : nullptr;
  }
  template <class T>
    requires std::is_base_of_v<platform::Component, T>
  static T* RequireObject(Template* templateObject) {
    return RequireObject<T>(templateObject, sizePreload);
  }
  template <class T>
    requires std::is_base_of_v<platform::Component, T>
  static T* RequireObject(Template* templateObject, int preloadCount) {
    auto* obj = RequireObject(templateObject, preloadCount);
    return obj ? obj->template GetComponent<T>() : nullptr;
  }

  static void ReturnObject(platform::GameObject* obj);
  template <class T>
    requires std::is_base_of_v<platform::Component, T>
  static void ReturnObject(T* component) {
    if (component) ReturnObject(component->gameObject());
  }
  static void ReturnObject(Template* templateObject, platform::GameObject* obj);

  static void ReleasePool(Template* templateObject);
  template <class T>
    requires std::is_base_of_v<platform::Component, T>
  static void ReleasePool(T* component) {
    if (component) ReleasePool(component->gameObject());
  }

  // Destroys the ready objects of every pool that has a container.
  static void Cleanup();

 private:
  static void HookStatics();
  Pool* PoolOf(Template* templateObject);
  platform::GameObject* Container(Pool& pool);
};

}  // namespace zelko
