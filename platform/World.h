#pragma once
// The engine's state behind GameObject, Scene and Application. Internal to the platform.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

class World {
 public:
  static World& Get();

  Scene* ActiveScene() { return active_; }
  Scene* KeptScene() { return kept_.get(); }
  std::vector<Scene*> Scenes();  // loaded scenes in order, then the scene of kept objects

  void Register(Component* c);
  void Unregister(Component* c);
  // Called whenever a registered component is enabled, disabled or started, so the frame's passes know
  // which components to call without touching the others.
  void Sync(const Component* c);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void Broadcast(void (*call)(Component&, bool), bool arg);
  void EndOfFrame();

  void DestroyNow(GameObject* object) { DestroyNow(object, nullptr); }
  void DestroyNow(Component* component);
  void DestroyLater(GameObject* object, double delay);
  void DestroyLater(Component* component, double delay);
  void DestroyAll();
  void Keep(GameObject* root);

  bool LoadScene(const std::string& name);
  void RequestLoad(const std::string& name) { pending_load_ = name; }

  void Reset();

  bool in_frame = false;
  // While a scene builder runs, components are not woken yet.
  bool Building() const { return building_; }
  void DeferActivation(const std::shared_ptr<Component>& c) { built_.push_back(c); }

  // Time, advanced by Application::Step.
  long long frame_count = 0;
  double time = 0, unscaled_time = 0, delta = 0, unscaled_delta = 0;
  double consumed = 0;  // real time spent inside the current frame
  float time_scale = 1;
  float fixed_delta = 0.02f;
  bool quitting = false;

 private:
  World();
  void Compact();
  // A root of `sweep` stays on its list: the teardown of that scene clears the list at once.
  void DestroyNow(GameObject* object, const Scene* sweep);
  void DestroyRoots(Scene& scene, int passes);
  // Off its parent's list, or off its scene's unless that scene is being swept.
  static void Unlink(const std::shared_ptr<GameObject>& keep, const Scene* sweep);
  // Calls every component listed in `roster` at the pass's start whose state is `Ready` when its turn
  // comes; without a roster, every registered component.
  template <uint8_t Ready, class Call>
  void RunPass(const std::vector<uint32_t>* roster, const char* hook, Call call);
  // Lists an enabled component not started yet for the next start pass, in registration order.
  void WaitForStart(uint32_t index);
  struct Pending {
    std::weak_ptr<Object> target;
    double due;
  };
  std::unique_ptr<Scene> kept_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  // Registered components in registration order (the order of every pass), with what each pass needs
  // to know of them beside; an unregistered one leaves a hole until the end of a frame compacts.
  std::vector<Component*> live_;
  std::vector<uint8_t> state_;
  size_t holes_ = 0;
  // Indices into live_, in order: enabled components not started yet (one disabled since stays listed
  // until the next start pass looks at it), and those with an Update or LateUpdate of their own, so a
  // pass never looks at components it has nothing to call on.
  std::vector<uint32_t> unstarted_;
  std::vector<uint32_t> updating_;
  std::vector<uint32_t> late_updating_;
  // While the start pass runs: the place it has reached, and the components enabled behind it, which
  // wait for the next frame.
  bool starting_ = false;
  uint32_t start_cursor_ = 0;
  std::vector<uint32_t> starts_behind_;
  uint64_t resets_ = 0;
  std::vector<Pending> pending_destroy_;
  std::vector<std::shared_ptr<void>> graveyard_;
  bool building_ = false;
  std::vector<std::weak_ptr<Component>> built_;  // attached while building, woken after it
  std::optional<std::string> pending_load_;
};

void LogHookFailure(Component& c, const char* hook, const std::exception_ptr& error);

// Runs one engine call on a component; an exception is logged and the engine goes on.
template <class F>
void SafeCall(Component& c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (...) {
    LogHookFailure(c, hook, std::current_exception());
  }
}

}  // namespace platform
