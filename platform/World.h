#pragma once
// The engine's state behind GameObject, Scene and Application. Internal to the platform.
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

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void Broadcast(void (*call)(Component&, bool), bool arg);
  void EndOfFrame();

  void DestroyNow(GameObject* object);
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
  struct Pending {
    std::weak_ptr<Object> target;
    double due;
  };
  std::unique_ptr<Scene> kept_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::vector<Component*> live_;
  size_t holes_ = 0;
  std::vector<Pending> pending_destroy_;
  std::vector<std::shared_ptr<void>> graveyard_;
  bool building_ = false;
  std::vector<std::weak_ptr<Component>> built_;  // attached while building, woken after it
  std::optional<std::string> pending_load_;
};

// Runs one engine call on a component; an exception is logged and the engine goes on.
void SafeCall(Component& c, const char* hook, const std::function<void()>& fn);

}  // namespace platform
