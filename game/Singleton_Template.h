#pragma once
// A scene singleton of the game: the first active T of the loaded scenes, else a new object that
// survives scene loads. Once an instance has been destroyed (at the latest when the app quits) there
// is none for the rest of the process: callers check for null.
#include <mutex>
#include <string>

#include "core/util/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace Simple_Utility_Template {

template <class T>
class Singleton_Template : public platform::Component {
 public:
  static T* Instance() {
    HookReset();
    if (applicationIsQuitting) {
      platform::Log::Warning("[Singleton] Instance '" + platform::SimpleTypeName<T>() +
                             "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard guard(lock);
    if (!instance.get()) {
      const auto found = platform::FindObjectsOfType<T>();
      if (found.size() > 1) {
        platform::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
            "scene might fix it.");
        instance = platform::Ref<T>(found.front());
      } else if (found.empty()) {
        auto* object = platform::GameObject::Create("(singleton) " + platform::SimpleTypeName<T>());
        instance = platform::Ref<T>(object->template AddComponent<T>());
        platform::DontDestroyOnLoad(object);
        platform::Log::Info("[Singleton] An instance of " + platform::SimpleTypeName<T>() +
                            " is needed in the scene, so '" + object->name() +
                            " (GameObject)' was created with DontDestroyOnLoad.");
      } else {
        instance = platform::Ref<T>(found.front());
        if (auto* object = found.front()->gameObject(); object && !object->parent())
          platform::DontDestroyOnLoad(object);
        platform::Log::Info("[Singleton] Using instance already created: " + found.front()->gameObject()->name());
      }
    }
    return instance.get();
  }

  void OnDestroy() override { applicationIsQuitting = true; }

 private:
  static void HookReset() {
    zelko::ResetWithEngine<Singleton_Template>([] {
      instance.reset();
      applicationIsQuitting = false;
    });
  }

  static inline platform::Ref<T> instance;
  static inline std::mutex lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace Simple_Utility_Template
