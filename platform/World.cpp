#include "platform/World.h"

#include <algorithm>
#include <map>
#include <span>

#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {
constexpr uint32_t kNoIndex = Component::kNotRegistered;

// A registered component's state as the passes see it: its hooks (detail::k*Hook), and these.
constexpr uint8_t kHookBits = detail::kAllHooks;
constexpr uint8_t kEnabled = 8;   // OnEnable told, OnDisable not yet
constexpr uint8_t kStarted = 16;
constexpr uint8_t kUpdateReady = kEnabled | kStarted | detail::kUpdateHook;
constexpr uint8_t kLateUpdateReady = kEnabled | kStarted | detail::kLateUpdateHook;

uint8_t StateOf(uint8_t hooks, bool enabled, bool started) {
  return static_cast<uint8_t>((hooks & kHookBits) | (enabled ? kEnabled : 0) | (started ? kStarted : 0));
}

std::map<std::string, SceneManager::Builder>& Builders() {
  static std::map<std::string, SceneManager::Builder> builders;
  return builders;
}
}  // namespace

void LogHookFailure(Component& c, const char* hook, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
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

constexpr uint8_t kWaitsForStart = kEnabled | kStarted;

void World::Register(Component* c) {
  c->live_index_ = static_cast<uint32_t>(live_.size());
  live_.push_back(c);
  state_.push_back(StateOf(c->hooks_, c->enable_notified_, c->started_));
  if ((state_.back() & kWaitsForStart) == kEnabled) WaitForStart(c->live_index_);
  if (c->hooks_ & detail::kUpdateHook) updating_.push_back(c->live_index_);
  if (c->hooks_ & detail::kLateUpdateHook) late_updating_.push_back(c->live_index_);
}

void World::Unregister(Component* c) {
  if (c->live_index_ == kNoIndex || c->live_index_ >= live_.size() || live_[c->live_index_] != c) return;
  live_[c->live_index_] = nullptr;
  state_[c->live_index_] = 0;
  c->live_index_ = kNoIndex;
  ++holes_;
}

void World::Sync(const Component* c) {
  const size_t i = c->live_index_;
  if (i >= live_.size() || live_[i] != c) return;
  const uint8_t was = state_[i];
  state_[i] = StateOf(c->hooks_, c->enable_notified_, c->started_);
  if ((state_[i] & kWaitsForStart) == kEnabled && !(was & kEnabled)) WaitForStart(static_cast<uint32_t>(i));
}

void World::WaitForStart(uint32_t index) {
  // The start pass has gone past it: the next one starts it.
  if (starting_ && index < start_cursor_) {
    starts_behind_.push_back(index);
    return;
  }
  if (unstarted_.empty() || unstarted_.back() < index) {
    unstarted_.push_back(index);
    return;
  }
  const auto at = std::lower_bound(unstarted_.begin(), unstarted_.end(), index);
  if (at == unstarted_.end() || *at != index) unstarted_.insert(at, index);
}

// Only enabled components waiting for their Start are looked at, in registration order. One enabled during
// the pass starts in it when the pass has not reached it yet; the ones registered during the pass wait for
// the next frame.
void World::RunStarts() {
  const size_t registered = live_.size();
  const uint64_t resets = resets_;
  starting_ = true;
  size_t k = 0;
  for (; k < unstarted_.size(); ++k) {
    const uint32_t i = unstarted_[k];
    if (i >= registered || i >= live_.size()) break;
    start_cursor_ = i;
    Component* c = live_[i];
    if (!c || (state_[i] & kWaitsForStart) != kEnabled) continue;
    c->started_ = true;
    Sync(c);
    if (c->hooks_ & detail::kStartHook) {
      SafeCall(*c, "Start", [c] { c->Start(); });
      if (resets_ != resets) return;  // the engine was reset by the call
    }
  }
  starting_ = false;
  start_cursor_ = 0;
  unstarted_.erase(unstarted_.begin(), unstarted_.begin() + static_cast<std::ptrdiff_t>(k));
  if (!starts_behind_.empty()) {
    auto behind = std::move(starts_behind_);
    starts_behind_.clear();
    for (uint32_t i : behind)
      if (i < live_.size() && live_[i] && (state_[i] & kWaitsForStart) == kEnabled) WaitForStart(i);
  }
}

// In registration order; the state is read beside the components, so a pass touches only the ones it
// calls. Components registered during the pass wait for the next one.
template <uint8_t Ready, class Call>
void World::RunPass(const std::vector<uint32_t>* roster, const char* hook, Call call) {
  const size_t count = roster ? roster->size() : live_.size();
  for (size_t k = 0; k < count; ++k) {
    size_t i = k;
    if (roster) {
      if (k >= roster->size()) break;  // the engine was reset by a call
      i = (*roster)[k];
    }
    if (i >= state_.size() || (state_[i] & Ready) != Ready) continue;
    Component* c = live_[i];
    SafeCall(*c, hook, [c, &call] { call(*c); });
  }
}

void World::RunUpdates() {
  RunPass<kUpdateReady>(&updating_, "Update", [](Component& c) { c.Update(); });
}

void World::RunLateUpdates() {
  RunPass<kLateUpdateReady>(&late_updating_, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void World::Broadcast(void (*call)(Component&, bool), bool arg) {
  RunPass<kEnabled>(nullptr, "application callback", [call, arg](Component& c) { call(c, arg); });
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
  dead.clear();
  // The list's room is kept for the next teardown of that size.
  if (graveyard_.empty()) graveyard_.swap(dead);
}

void World::Compact() {
  // The rosters name components by index: hold them by pointer while the indices move.
  const auto hold = [this](std::vector<uint32_t>& roster) {
    std::vector<Component*> held;
    held.reserve(roster.size());
    for (uint32_t i : roster)
      if (i < live_.size() && live_[i]) held.push_back(live_[i]);
    return held;
  };
  auto unstarted = hold(unstarted_);
  auto updating = hold(updating_);
  auto late_updating = hold(late_updating_);
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[r]->live_index_ = static_cast<uint32_t>(w);
    state_[w] = state_[r];
    live_[w++] = live_[r];
  }
  live_.resize(w);
  state_.resize(w);
  holes_ = 0;
  const auto restore = [](std::vector<uint32_t>& roster, const std::vector<Component*>& held) {
    roster.clear();
    for (Component* c : held) roster.push_back(c->live_index_);
  };
  restore(unstarted_, unstarted);
  restore(updating_, updating);
  restore(late_updating_, late_updating);
}

void World::DestroyNow(GameObject* object, const Scene* sweep) {
  if (!object || object->IsDestroyed()) return;
  // Most objects torn down are bare ones: nothing to tell, and nothing worked out from the structure goes
  // through them. A root of the scene being swept is held by its list, which hands it to the graveyard.
  if (object->components_.empty() && object->children_.empty()) {
    object->MarkDestroyed();
    if (sweep && !object->parent_ && object->scene_ == sweep) return;
    auto keep = object->shared();
    graveyard_.push_back(keep);
    Unlink(keep, sweep);
    return;
  }
  detail::StructureChanged();
  auto keep = object->shared();
  graveyard_.push_back(keep);
  // Disable calls first, then destroy calls, as the engine does. The calls may add components or
  // children to the dying tree: walk it again until nothing in it is left alive. While an object dies its
  // components stay on its list (a destroyed one is skipped by every lookup), so the calls walk the list
  // itself; components added meanwhile wait for the next walk.
  std::vector<std::shared_ptr<GameObject>> walked;
  std::span<const std::shared_ptr<GameObject>> subtree;
  for (int pass = 0;; ++pass) {
    // One that left the tree since the last walk lives on.
    for (auto& o : subtree)
      if (!o->IsDestroyed()) o->dying_ = false;
    // An object without children is its own subtree, with no list to build.
    subtree = std::span<const std::shared_ptr<GameObject>>(&keep, 1);
    if (!keep->children_.empty()) {
      walked.clear();
      keep->Walk([&](GameObject& o) { walked.push_back(o.shared()); });
      subtree = walked;
    }
    for (auto& o : subtree) o->dying_ = true;
    bool any = false;
    for (auto& o : subtree) {
      const size_t listed = o->components_.size();
      for (size_t j = 0; j < listed && j < o->components_.size(); ++j) {
        Component* c = o->components_[j].get();
        if (c->IsDestroyed() || !c->enable_notified_) continue;
        c->enable_notified_ = false;
        Sync(c);
        SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
    for (auto& o : subtree) {
      const size_t listed = o->components_.size();
      for (size_t j = 0; j < listed && j < o->components_.size(); ++j) {
        Component* c = o->components_[j].get();
        if (c->IsDestroyed()) continue;
        any = true;
        c->MarkDestroyed();
        if (c->awoken_) SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
        c->StopAllCoroutines();
        Unregister(c);
      }
    }
    if (!any || pass >= 16) {
      if (any) Log::Error("Objects kept being added to '" + keep->name() + "' while it was destroyed");
      for (auto& o : subtree) o->MarkDestroyed();
      break;
    }
  }
  Unlink(keep, sweep);
}

void World::Unlink(const std::shared_ptr<GameObject>& keep, const Scene* sweep) {
  if (keep->parent_) {
    auto& siblings = keep->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  } else if (keep->scene_ && keep->scene_ != sweep) {
    auto& roots = keep->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
  }
}

// Every root of the scene, then the destroyed ones off its list in one sweep. A destroy call may make new
// roots there; with more passes, those go too. Roots stay listed until the sweep, so lookups made by the
// destroy calls still find the ones not destroyed yet.
void World::DestroyRoots(Scene& scene, int passes) {
  std::vector<GameObject*> roots;
  std::vector<uint8_t> bare;
  for (int pass = 0; pass < passes && !scene.roots_.empty(); ++pass) {
    // Plain pointers: the list keeps every root alive until the sweep, and one that leaves it meanwhile
    // is held by its new place (a parent, the kept scene) or by the graveyard.
    roots.clear();
    roots.reserve(scene.roots_.size());
    for (auto& r : scene.roots_) roots.push_back(r.get());
    bare.clear();
    bare.reserve(roots.size());
    for (GameObject* r : roots) {
      bare.push_back(r->components_.empty() && r->children_.empty());
      DestroyNow(r, &scene);
    }
    // A bare root was handed nowhere else: the graveyard takes it from the list.
    graveyard_.reserve(graveyard_.size() + scene.roots_.size());
    const bool untouched =
        scene.roots_.size() == roots.size() &&
        std::equal(roots.begin(), roots.end(), scene.roots_.begin(),
                   [](const GameObject* r, const std::shared_ptr<GameObject>& listed) { return r == listed.get(); });
    if (untouched) {
      // No call changed the list: every root on it is destroyed, and the objects need not be looked at.
      for (size_t i = 0; i < roots.size(); ++i)
        if (bare[i]) graveyard_.push_back(std::move(scene.roots_[i]));
      scene.roots_.clear();
      continue;
    }
    std::erase_if(scene.roots_, [this](std::shared_ptr<GameObject>& r) {
      if (!r->IsDestroyed()) return false;
      if (r->components_.empty() && r->children_.empty()) graveyard_.push_back(std::move(r));
      return true;
    });
  }
}

void World::DestroyNow(Component* component) {
  if (!component || component->IsDestroyed()) return;
  auto keep = std::static_pointer_cast<Component>(component->shared_from_this());
  graveyard_.push_back(keep);
  if (component->enable_notified_) {
    component->enable_notified_ = false;
    Sync(component);
    SafeCall(*component, "OnDisable", [component] { component->OnDisable(); });
  }
  component->MarkDestroyed();
  detail::StructureChanged();
  if (component->awoken_) SafeCall(*component, "OnDestroy", [component] { component->OnDestroy(); });
  component->StopAllCoroutines();
  Unregister(component);
  // The list of an object being torn down is walked by the teardown: the object takes it along.
  if (auto owner = component->owner_.lock(); owner && !owner->dying_) {
    auto& list = owner->components_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    if (owner->has_canvas_)
      owner->has_canvas_ = std::any_of(list.begin(), list.end(), [](const std::shared_ptr<Component>& c) {
        return !c->IsDestroyed() && detail::ComponentCast<Canvas>(c.get());
      });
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
  for (Scene* scene : Scenes()) DestroyRoots(*scene, 1);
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
  // Destroy calls may create objects in the scene being unloaded; they go too.
  for (auto& scene : scenes_) DestroyRoots(*scene, 16);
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
  state_.clear();
  ++resets_;
  starting_ = false;
  start_cursor_ = 0;
  starts_behind_.clear();
  unstarted_.clear();
  updating_.clear();
  late_updating_.clear();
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
