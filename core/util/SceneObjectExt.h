#pragma once
// Helpers over scene objects and transforms: lookups, removal of children and components, a call one
// frame later; and DontDestroy, which keeps its object across scene loads. Destruction here is the
// engine's deferred kind: objects go at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"
#include "platform/Task.h"

class SceneObjectExt {
 public:
  // The descendant by child name or "/"-separated path; nullptr when not found.
  static platform::GameObject* Find(platform::GameObject* obj, const std::string& name);
  // Direct children in sibling order.
  static std::vector<platform::GameObject*> FindAllChildren(platform::GameObject* obj);
  // Destroys the component's object.
  static void Destroy(platform::Component* component);
  // Runs `action` once, one frame later, as a routine of `component`: not at all when the component's
  // object is deactivated or destroyed first.
  static void CallInNextFrame(platform::Component* component, std::function<void()> action);
  static platform::Task<void> DelayNextFrame(std::function<void()> action);
  // The children are collected first, then each one's object is destroyed.
  static void RemoveAllChildren(platform::Component* component);
  static void RemoveAllChildren(platform::GameObject* obj);
  // Every component (the object's transform is not a component and stays).
  static void RemoveAllComponents(platform::GameObject* obj);
  template <class T>
  static void RemoveAllComponents(platform::GameObject* obj) {
    if (!Check(obj, "RemoveAllComponents")) return;
    for (T* c : obj->GetComponents<T>()) platform::Destroy(c);
  }
  template <class T>
  static void RemoveComponent(platform::GameObject* obj) {
    if (!Check(obj, "RemoveComponent")) return;
    if (T* c = obj->GetComponent<T>()) platform::Destroy(c);
  }

 private:
  static bool Check(const platform::GameObject* obj, const char* what);
};

class TransformExtension {
 public:
  static std::vector<platform::Transform*> FindAllChildren(platform::Transform* transform);
  static void RemoveAllChildren(platform::Transform* transform);
  // Destroys the descendant found by child name or path; nothing when there is none.
  static void RemoveChild(platform::Transform* transform, const std::string& name);
};

namespace zelko {

// Keeps its (root) object alive across scene loads.
class DontDestroy : public platform::Cloneable<DontDestroy> {
 public:
  void Awake() override;
};

}  // namespace zelko
