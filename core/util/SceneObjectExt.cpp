/*
 * Looks up, lists and destroys children and components of scene objects, and runs an action one
 * frame later. There are two parallel sets of helpers, one starting from objects or components and
 * one from transforms, and both refuse a missing or destroyed start with a log entry. Bulk removal
 * first collects what is to go and then destroys it, so that the walk does not depend on a list
 * that is changing.
 */
#include "core/util/SceneObjectExt.h"

#include <string>

using platform::Component;
using platform::GameObject;
using platform::Transform;

bool SceneObjectExt::Check(const GameObject* obj, const char* what) {
  if (platform::IsAlive(obj)) return true;
  platform::Log::Error(std::string("SceneObjectExt.") + what + ": the object is missing or destroyed");
  return false;
}

// Null can mean a bad object or simply no match; only the first is logged.
GameObject* SceneObjectExt::Find(GameObject* obj, const std::string& name) {
  if (!Check(obj, "Find")) return nullptr;
  Transform* found = obj->transform().Find(name);
  return found ? found->gameObject() : nullptr;
}

std::vector<GameObject*> SceneObjectExt::FindAllChildren(GameObject* obj) {
  std::vector<GameObject*> out;
  if (!Check(obj, "FindAllChildren")) return out;
  // Children already marked as destroyed may still be listed, so they are left out. The result
  // holds plain pointers that own nothing and should be used before the children can go away.
  for (const auto& child : obj->children())
    if (!child->IsDestroyed()) out.push_back(child.get());
  return out;
}

// Takes the whole object the component sits on, with its other components and children, not just
// the component.
void SceneObjectExt::Destroy(Component* component) {
  if (!platform::IsAlive(component) || !component->gameObject()) {
    platform::Log::Error("SceneObjectExt.Destroy: the component is missing or destroyed");
    return;
  }
  platform::Destroy(component->gameObject());
}

// The action is taken by value, so it lives in the coroutine's own frame across the wait; a
// reference could be dangling by the next frame.
platform::Task<void> SceneObjectExt::DelayNextFrame(std::function<void()> action) {
  co_await platform::NextFrame();
  // Calling an empty std::function throws, so an empty action just lets the frame pass.
  if (action) action();
}

void SceneObjectExt::CallInNextFrame(Component* component, std::function<void()> action) {
  if (!platform::IsAlive(component)) {
    platform::Log::Error("SceneObjectExt.CallInNextFrame: the component is missing or destroyed");
    return;
  }
  // The routine's frame owns its copy of the action.
  component->StartCoroutine([action = std::move(action)]() { return DelayNextFrame(action); });
}

void SceneObjectExt::RemoveAllChildren(Component* component) {
  if (!platform::IsAlive(component) || !component->gameObject()) {
    platform::Log::Error("SceneObjectExt.RemoveAllChildren: the component is missing or destroyed");
    return;
  }
  RemoveAllChildren(component->gameObject());
}

void SceneObjectExt::RemoveAllChildren(GameObject* obj) {
  if (!Check(obj, "RemoveAllChildren")) return;
  for (GameObject* child : FindAllChildren(obj)) platform::Destroy(child);
}

void SceneObjectExt::RemoveAllComponents(GameObject* obj) {
  if (!Check(obj, "RemoveAllComponents")) return;
  // A copy of the list, since destroying a component may change the object's own one. Each entry
  // is tested just before its turn, in case an earlier removal has already taken it.
  const auto comps = obj->components();
  for (const auto& c : comps)
    if (!c->IsDestroyed()) platform::Destroy(c.get());
}

// ---- TransformExtension ----

std::vector<Transform*> TransformExtension::FindAllChildren(Transform* transform) {
  std::vector<Transform*> out;
  if (!transform || !platform::IsAlive(transform->gameObject())) {
    platform::Log::Error("TransformExtension.FindAllChildren: the transform is missing");
    return out;
  }
  // Unlike the object version, this one does not filter out children that are already destroyed.
  for (int i = 0; i < transform->childCount(); ++i) out.push_back(transform->GetChild(i));
  return out;
}

void TransformExtension::RemoveAllChildren(Transform* transform) {
  if (!transform || !platform::IsAlive(transform->gameObject())) {
    platform::Log::Error("TransformExtension.RemoveAllChildren: the transform is missing");
    return;
  }
  for (Transform* child : FindAllChildren(transform)) platform::Destroy(child->gameObject());
}

// Removes at most one child, the one Find returns; an unknown name does nothing and is not logged.
void TransformExtension::RemoveChild(Transform* transform, const std::string& name) {
  if (!transform || !platform::IsAlive(transform->gameObject())) {
    platform::Log::Error("TransformExtension.RemoveChild: the transform is missing");
    return;
  }
  if (Transform* child = transform->Find(name)) platform::Destroy(child->gameObject());
}

namespace zelko {

void DontDestroy::Awake() { platform::DontDestroyOnLoad(gameObject()); }

}  // namespace zelko
