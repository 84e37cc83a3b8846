#include "platform/World.h"

#include <algorithm>
#include <map>

#include "platform/Log.h"
#include "platform/Task.h"

namespace platform {

namespace {
constexpr size_t kNoIndex = static_cast<size_t>(-1);

std::map<std::string, SceneManager::Builder>& Builders() {
  static std::map<std::string, SceneManager::Builder> builders;
  return builders;
}
}  // namespace

void SafeCall(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    auto* o = c.gameObject();
    Log::Error(std::string("Exception in ") + hook + " of '" + (o ? o->name() : std::string("?")) + "': " + e.what());
  } catch (...) {
    Log::Error(std::string("Unknown exception in ") + hook);
  }
}

World& World::Get() {
  static World world;
  return world;
}

World::World() { Reset(); }

std::vector<Scene*> World::Scenes() {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  if (kept_) out.push_back(kept_.get());
  return out;
}

void World::Register(Component* c) {
  c->live_index_ = live_.size();
  live_.push_back(c);
}

void World::Unregister(Component* c) {
  if (c->live_index_ == kNoIndex || c->live_index_ >= live_.size() || live_[c->live_index_] != c) return;
  live_[c->live_index_] = nullptr;
  c->live_index_ = kNoIndex;
  ++holes_;
}

// The loops below run over every component every frame, most of them inactive: they read the list
// through a plain pointer, and read it again after each call, which may add to it (and so move it).
// Components added during a pass wait for the next one.
void World::RunStarts() {
  size_t n = live_.size();
  Component* const* live = live_.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    if (!c || !c->enable_notified_ || c->started_) continue;
    c->started_ = true;
    SafeCall(*c, "Start", [c] { c->Start(); });
    live = live_.data();
    n = std::min(n, live_.size());
  }
}

void World::RunUpdates() {
  size_t n = live_.size();
  Component* const* live = live_.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    if (!c || !c->enable_notified_ || !c->started_) continue;
    SafeCall(*c, "Update", [c] { c->Update(); });
    live = live_.data();
    n = std::min(n, live_.size());
  }
}

void World::RunLateUpdates() {
  size_t n = live_.size();
  Component* const* live = live_.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    if (!c || !c->enable_notified_ || !c->started_) continue;
    SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
    live = live_.data();
    n = std::min(n, live_.size());
  }
}

void World::Broadcast(void (*call)(Component&, bool), bool arg) {
  size_t n = live_.size();
  Component* const* live = live_.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    if (!c || !c->enable_notified_) continue;
    SafeCall(*c, "application callback", [c, call, arg] { call(*c, arg); });
    live = live_.data();
    n = std::min(n, live_.size());
  }
}

void World::EndOfFrame() {
  if (!pending_destroy_.empty()) {
    auto pending = std::move(pending_destroy_);
    pending_destroy_.clear();
    for (auto& p : pending) {
      auto target = p.target.lock();
      if (!target || target->IsDestroyed()) continue;
      if (p.due > time) {
        pending_destroy_.push_back(std::move(p));
        continue;
      }
      if (auto* o = dynamic_cast<GameObject*>(target.get())) DestroyNow(o);
      else if (auto* c = dynamic_cast<Component*>(target.get())) DestroyNow(c);
    }
  }
  if (pending_load_) {
    auto name = std::move(*pending_load_);
    pending_load_.reset();
    LoadScene(name);
  }
  if (holes_ > 64 && holes_ * 2 > live_.size()) Compact();
  // Destroyed objects stay in memory until here, so callers up the stack may still touch them.
  auto dead = std::move(graveyard_);
  graveyard_.clear();
}

void World::Compact() {
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[r]->live_index_ = w;
    live_[w++] = live_[r];
  }
  live_.resize(w);
  holes_ = 0;
}

void World::DestroyNow(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  auto keep = object->shared();
  graveyard_.push_back(keep);
  // Disable calls first, then destroy calls, as the engine does. The calls may add components or
  // children to the dying tree: walk it again until nothing in it is left alive.
  for (int pass = 0;; ++pass) {
    std::vector<std::shared_ptr<GameObject>> subtree;
    keep->Walk([&](GameObject& o) { subtree.push_back(o.shared()); });
    bool any = false;
    for (auto& o : subtree) {
      auto comps = o->components_;
      for (auto& c : comps) {
        if (c->IsDestroyed() || !c->enable_notified_) continue;
        c->enable_notified_ = false;
        SafeCall(*c, "OnDisable", [&c] { c->OnDisable(); });
      }
    }
    for (auto& o : subtree) {
      auto comps = o->components_;
      for (auto& c : comps) {
        if (c->IsDestroyed()) continue;
        any = true;
        c->MarkDestroyed();
        if (c->awoken_) SafeCall(*c, "OnDestroy", [&c] { c->OnDestroy(); });
        c->StopAllCoroutines();
        Unregister(c.get());
      }
    }
    if (!any || pass >= 16) {
      if (any) Log::Error("Objects kept being added to '" + keep->name() + "' while it was destroyed");
      for (auto& o : subtree) o->MarkDestroyed();
      break;
    }
  }
  if (keep->parent_) {
    auto& siblings = keep->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  } else if (keep->scene_) {
    auto& roots = keep->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
  }
}

void World::DestroyNow(Component* component) {
  if (!component || component->IsDestroyed()) return;
  auto keep = std::static_pointer_cast<Component>(component->shared_from_this());
  graveyard_.push_back(keep);
  if (component->enable_notified_) {
    component->enable_notified_ = false;
    SafeCall(*component, "OnDisable", [component] { component->OnDisable(); });
  }
  component->MarkDestroyed();
  if (component->awoken_) SafeCall(*component, "OnDestroy", [component] { component->OnDestroy(); });
  component->StopAllCoroutines();
  Unregister(component);
  if (auto owner = component->owner_.lock()) {
    auto& list = owner->components_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  }
}

void World::DestroyLater(GameObject* object, double delay) {
  if (!object || object->IsDestroyed()) return;
  pending_destroy_.push_back({object->shared_from_this(), time + std::max(0.0, delay)});
}

void World::DestroyLater(Component* component, double delay) {
  if (!component || component->IsDestroyed()) return;
  pending_destroy_.push_back({component->shared_from_this(), time + std::max(0.0, delay)});
}

void World::DestroyAll() {
  for (Scene* scene : Scenes()) {
    auto roots = scene->roots_;
    for (auto& r : roots) DestroyNow(r.get());
  }
}

void World::Keep(GameObject* root) {
  if (root->scene_ == kept_.get()) return;
  auto keep = root->shared();
  auto& roots = root->scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
  kept_->roots_.push_back(keep);
  Scene* kept = kept_.get();
  keep->Walk([kept](GameObject& o) { o.scene_ = kept; });
}

bool World::LoadScene(const std::string& name) {
  auto it = Builders().find(name);
  if (it == Builders().end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return false;
  }
  for (auto& scene : scenes_) {
    // Destroy calls may create objects in the scene being unloaded; they go too.
    for (int pass = 0; !scene->roots_.empty() && pass < 16; ++pass) {
      auto roots = scene->roots_;
      for (auto& r : roots) DestroyNow(r.get());
    }
  }
  for (auto& scene : scenes_) graveyard_.push_back(std::shared_ptr<Scene>(std::move(scene)));
  scenes_.clear();
  scenes_.push_back(std::make_unique<Scene>(name));
  active_ = scenes_.back().get();
  auto builder = it->second;
  // As when a scene is read from disk: every object and component exists before the first Awake.
  building_ = true;
  try {
    builder();
  } catch (const std::exception& e) {
    Log::Error("Building scene '" + name + "' failed: " + e.what());
  }
  building_ = false;
  auto built = std::move(built_);
  built_.clear();
  for (auto& weak : built)
    if (auto c = weak.lock()) c->RefreshActivation();
  active_->loaded_ = true;
  try {
    SceneManager::sceneLoaded().Invoke(active_);
  } catch (const std::exception& e) {
    Log::Error(std::string("A scene-loaded handler failed: ") + e.what());
  }
  return true;
}

void World::Reset() {
  DestroyAll();
  Scheduler::Clear();
  pending_destroy_.clear();
  pending_load_.reset();
  graveyard_.clear();
  live_.clear();
  holes_ = 0;
  scenes_.clear();
  kept_ = std::make_unique<Scene>("DontDestroyOnLoad");
  kept_->loaded_ = true;
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
  scenes_.back()->loaded_ = true;
  active_ = scenes_.back().get();
  frame_count = 0;
  time = unscaled_time = delta = unscaled_delta = consumed = 0;
  time_scale = 1;
  fixed_delta = 0.02f;
  quitting = false;
  in_frame = false;
}

// ---- Scene / SceneManager ----

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (!r->IsDestroyed()) out.push_back(r.get());
  return out;
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return Builders().count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
  auto& world = World::Get();
  if (!HasScene(name)) return world.LoadScene(name);
  if (world.in_frame) {
    world.RequestLoad(name);
    return true;
  }
  return world.LoadScene(name);
}

Scene* SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }

std::vector<Scene*> SceneManager::LoadedScenes() {
  auto all = World::Get().Scenes();
  all.pop_back();
  return all;
}

Event<Scene*>& SceneManager::sceneLoaded() {
  static Event<Scene*> event;
  return event;
}

}  // namespace platform
