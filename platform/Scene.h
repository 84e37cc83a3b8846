#pragma once
// Scenes built by registered builder functions and loaded by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  bool loaded_ = false;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  // The builder creates the scene's objects; they land in the scene being loaded.
  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);

  // Replaces every loaded scene but the objects kept across loads. Inside a frame the load happens at
  // the end of that frame; outside one, at once. An unknown name is logged and changes nothing.
  static bool LoadScene(const std::string& name);
  static Scene* GetActiveScene();
  static std::vector<Scene*> LoadedScenes();

  static Event<Scene*>& sceneLoaded();
};

}  // namespace platform
