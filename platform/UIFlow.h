#pragma once
// The UI flow framework's messaging: named messages with typed payloads, named game events, and an
// asynchronous scene loader. Main thread only. Every listener is dropped when the engine resets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"

namespace platform {

class Scene;

using ListenerId = uint64_t;

// Messages of a payload type T. A listener of a name hears messages of that type sent under that
// name; a listener of the type alone hears the messages sent without a name. The two never mix.
class Message {
 public:
  template <class T>
  static ListenerId AddListener(const std::string& messageName, std::function<void(const T&)> callback) {
    return Add(typeid(T), true, messageName, Wrap<T>(std::move(callback)));
  }
  template <class T>
  static ListenerId AddListener(std::function<void(const T&)> callback) {
    return Add(typeid(T), false, {}, Wrap<T>(std::move(callback)));
  }
  // False when no listener has this id (already removed, or dropped by a reset).
  static bool RemoveListener(ListenerId id);
  // The same, listening while the returned connection lives.
  template <class T>
  [[nodiscard]] static Connection Connect(const std::string& messageName, std::function<void(const T&)> callback) {
    return Scoped(AddListener<T>(messageName, std::move(callback)));
  }
  template <class T>
  [[nodiscard]] static Connection Connect(std::function<void(const T&)> callback) {
    return Scoped(AddListener<T>(std::move(callback)));
  }
  static Connection Scoped(ListenerId id) {
    return id ? Connection([id] { RemoveListener(id); }) : Connection();
  }

  template <class T>
  static void Send(const std::string& messageName, const T& message) {
    Dispatch(typeid(T), true, messageName, &message);
  }
  template <class T>
  static void Send(const T& message) {
    Dispatch(typeid(T), false, {}, &message);
  }

  static size_t ListenerCount();

 private:
  using Erased = std::function<void(const void*)>;
  template <class T>
  static Erased Wrap(std::function<void(const T&)> callback) {
    if (!callback) return {};
    return [cb = std::move(callback)](const void* m) { cb(*static_cast<const T*>(m)); };
  }
  static ListenerId Add(std::type_index type, bool named, const std::string& name, Erased callback);
  static void Dispatch(std::type_index type, bool named, const std::string& name, const void* message);
};

// Named game events without payload.
class GameEventMessage {
 public:
  // An empty name sends nothing.
  static void SendEvent(const std::string& gameEvent);
  static ListenerId AddListener(const std::string& gameEvent, std::function<void()> callback);
  // Hears every game event, with its name.
  static ListenerId AddListener(std::function<void(const std::string&)> callback);
  static bool RemoveListener(ListenerId id);
  [[nodiscard]] static Connection Connect(const std::string& gameEvent, std::function<void()> callback) {
    return Message::Scoped(AddListener(gameEvent, std::move(callback)));
  }
  [[nodiscard]] static Connection Connect(std::function<void(const std::string&)> callback) {
    return Message::Scoped(AddListener(std::move(callback)));
  }
};

// Loads its configured scene asynchronously: the load is requested the frame after it starts and
// lands at the end of that frame, when the engine reports the scene loaded.
class SceneLoader : public Component {
 public:
  std::string sceneName;

  // Raised when the load starts, and when the engine reports the loaded scene (only while this
  // loader still exists: a loader in the scene being replaced is gone by then).
  Event<> onLoadStarted;
  Event<Scene*> onSceneLoaded;

  // False (logged) for an empty or unregistered name, a load already running, or an inactive loader.
  bool LoadSceneAsync();
  bool LoadSceneAsync(const std::string& name);
  bool IsLoading() const { return loading_; }
  // 0 when idle or just started, 0.9 once the load is requested, 1 once the scene is loaded.
  float Progress() const { return progress_; }

  void OnDisable() override;

 private:
  void Unsubscribe();
  bool loading_ = false;
  float progress_ = 0;
  std::string target_;
  Connection loaded_;
};

}  // namespace platform
