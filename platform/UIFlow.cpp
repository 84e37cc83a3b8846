/*
 * Delivers typed messages to registered listeners, carries game events over the same path, and
 * runs a scene load from request to completion. All listeners sit in one registry, and a send
 * picks those whose payload type and name both match. Game events are messages of one private
 * type, sent under their own name and then under a catch-all name. The scene loader subscribes to
 * the engine's loaded event before it asks for the scene, and that event ends the load.
 */
#include "platform/UIFlow.h"

#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Task.h"

namespace platform {
namespace {

struct Listener {
  ListenerId id;
  std::type_index type;
  bool named;
  std::string name;
  // Takes an untyped pointer, which the wrapper casts back to the payload type. The type
  // comparison in Dispatch is what makes that cast valid.
  std::function<void(const void*)> callback;
  bool removed = false;
};

struct Registry {
  std::vector<std::shared_ptr<Listener>> listeners;
  // Counted up before use, so the first id is 1 and 0 can mean "no listener". A reset leaves it
  // alone, so an old id never matches a newer listener.
  ListenerId next = 0;
};

// Function-local so listeners added during static initialisation find it; a reset drops them all.
Registry& TheRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry();
    Application::AddResetHook([r] {
      for (auto& l : r->listeners) l->removed = true;
      r->listeners.clear();
    });
    return r;
  }();
  return *registry;
}

// Game events travel as a message of this type under their name.
struct GameEvent {
  std::string name;
};
const std::string kAnyGameEvent = "\x01any-game-event";

}  // namespace

ListenerId Message::Add(std::type_index type, bool named, const std::string& name, Erased callback) {
  if (!callback) {
    Log::Error("Message: cannot add an empty listener");
    return 0;
  }
  auto& r = TheRegistry();
  const ListenerId id = ++r.next;
  r.listeners.push_back(std::make_shared<Listener>(Listener{id, type, named, name, std::move(callback)}));
  return id;
}

bool Message::RemoveListener(ListenerId id) {
  auto& list = TheRegistry().listeners;
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& l) { return l->id == id; });
  if (it == list.end()) return false;
  (*it)->removed = true;
  list.erase(it);
  return true;
}

size_t Message::ListenerCount() { return TheRegistry().listeners.size(); }

void Message::Dispatch(std::type_index type, bool named, const std::string& name, const void* message) {
  // A copy, because callbacks may add or remove listeners and so change the registry's list. It
  // also keeps a listener alive while its own callback removes it. Listeners added during a send
  // hear only later ones.
  std::vector<std::shared_ptr<Listener>> matching;
  for (const auto& l : TheRegistry().listeners)
    if (l->type == type && l->named == named && (!named || l->name == name)) matching.push_back(l);
  for (const auto& l : matching) {
    // A listener removed by an earlier one in this send (its owner destroyed) is not called.
    if (l->removed) continue;
    try {
      l->callback(message);
    } catch (const std::exception& e) {
      Log::Error("Message: a listener of \"" + name + "\" failed: " + e.what());
    }
  }
}

void GameEventMessage::SendEvent(const std::string& gameEvent) {
  if (gameEvent.empty()) return;
  const GameEvent event{gameEvent};
  // Listeners of this name run first, then those that hear every event: "Play" goes out under
  // "Play", then under the catch-all name with "Play" as its payload.
  Message::Send(gameEvent, event);
  Message::Send(kAnyGameEvent, event);
}

ListenerId GameEventMessage::AddListener(const std::string& gameEvent, std::function<void()> callback) {
  if (!callback || gameEvent.empty()) {
    Log::Error("GameEventMessage: a listener needs an event name and a callback");
    return 0;
  }
  return Message::AddListener<GameEvent>(gameEvent, [cb = std::move(callback)](const GameEvent&) { cb(); });
}

ListenerId GameEventMessage::AddListener(std::function<void(const std::string&)> callback) {
  if (!callback) {
    Log::Error("GameEventMessage: cannot add an empty listener");
    return 0;
  }
  return Message::AddListener<GameEvent>(kAnyGameEvent,
                                         [cb = std::move(callback)](const GameEvent& e) { cb(e.name); });
}

bool GameEventMessage::RemoveListener(ListenerId id) { return Message::RemoveListener(id); }

// ---- SceneLoader ----

bool SceneLoader::LoadSceneAsync() { return LoadSceneAsync(sceneName); }

bool SceneLoader::LoadSceneAsync(const std::string& name) {
  if (name.empty()) {
    Log::Error("SceneLoader: no scene name to load");
    return false;
  }
  if (!SceneManager::HasScene(name)) {
    Log::Error("SceneLoader: scene '" + name + "' is not registered");
    return false;
  }
  if (loading_) {
    Log::Warning("SceneLoader: already loading '" + target_ + "'; '" + name + "' is not loaded");
    return false;
  }
  if (IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Log::Error("SceneLoader: an inactive loader cannot load '" + name + "'");
    return false;
  }
  // Set only after all the checks, so a refused call leaves a running load untouched, and before
  // onLoadStarted, so a handler that calls again is refused.
  loading_ = true;
  progress_ = 0;
  target_ = name;
  Ref<SceneLoader> self(this);
  loaded_ = SceneManager::sceneLoaded().Connect([self](Scene* scene) {
    SceneLoader* loader = self.get();
    // Other scenes may finish loading meanwhile; only the requested one ends this load.
    if (!loader || !loader->loading_ || !scene || scene->name() != loader->target_) return;
    loader->Unsubscribe();
    // Cleared before the event is raised, so a handler can start the next load.
    loader->loading_ = false;
    loader->progress_ = 1;
    loader->onSceneLoaded.Invoke(scene);
  });
  onLoadStarted.Invoke();
  StartCoroutine([this]() -> Task<void> {
    co_await NextFrame();
    // The load may have been abandoned by OnDisable, or finished by someone else's request, during
    // the wait.
    if (!loading_) co_return;
    // Must come before the request: loading tears down the old scene, and OnDisable takes 0.9 to
    // mean that the load must not be abandoned.
    progress_ = 0.9f;
    SceneManager::LoadScene(target_);
  });
  return true;
}

void SceneLoader::Unsubscribe() { loaded_.Disconnect(); }

// Deactivated before the load was requested: the routine is gone, so the load is abandoned.
void SceneLoader::OnDisable() {
  if (!loading_ || progress_ >= 0.9f) return;
  if (gameObject() && gameObject()->activeInHierarchy()) return;  // only the component: the routine goes on
  Log::Warning("SceneLoader: deactivated before loading '" + target_ + "'; the load is abandoned");
  Unsubscribe();
  loading_ = false;
  progress_ = 0;
}

}  // namespace platform
