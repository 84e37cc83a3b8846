#pragma once
// Process-wide single instances: scene singletons (a component found or made on demand) and asset
// singletons (a data asset loaded once from "GameAssets/<TypeName>").
#include <memory>

#include "platform/Application.h"
#include "platform/Asset.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/TypeName.h"

namespace zelko {

// Registers `reset` to run at every engine reset, once per Owner type, on the first call.
template <class Owner>
void ResetWithEngine(void (*reset)()) {
  static const bool hooked = (platform::Application::AddResetHook(reset), true);
  (void)hooked;
}

template <class T>
class SingletonMono : public platform::Component {
 public:
  // The one T: the cached live instance, else the first active T in the loaded scenes, else a new
  // object "(Singleton) <full type name>". None once an instance was destroyed.
  static T* Ins() {
    HookReset();
    if (T* live = instance.get()) return live;
    if (applicationIsQuitting) return instance.get();
    T* found = platform::FindObjectOfType<T>();
    if (!found) {
      auto* object = platform::GameObject::Create("(Singleton) " + platform::FullTypeName<T>());
      found = object->template AddComponent<T>();
    }
    instance = platform::Ref<T>(found);
    if (found->gameObject() && !found->gameObject()->parent()) platform::DontDestroyOnLoad(found->gameObject());
    return found;
  }

  void Awake() override {}

  void Start() override {
    HookReset();
    if (instance.get()) return;
    T* found = platform::FindObjectOfType<T>();
    if (!found) return;
    instance = platform::Ref<T>(found);
    if (found->gameObject() && !found->gameObject()->parent()) platform::DontDestroyOnLoad(gameObject());
  }

  void OnDestroy() override { applicationIsQuitting = true; }

 protected:
  static inline platform::Ref<T> instance;
  static inline bool applicationIsQuitting = false;

 private:
  static void HookReset() {
    ResetWithEngine<SingletonMono>([] {
      instance.reset();
      applicationIsQuitting = false;
    });
  }
};

// An asset class may declare `void Init()` (private ones need `friend class SingletonScriptObject<T>`).
template <class T>
class SingletonScriptObject : public platform::Asset {
 public:
  // The asset of T, loaded and initialised on first use; none while the resource is missing.
  static T* Ins() {
    HookReset();
    if (instance && !instance->IsDestroyed()) return instance.get();
    Load();
    return instance.get();
  }
  static std::shared_ptr<T> Shared() {
    Ins();
    return instance;
  }
  static void Reload() {
    HookReset();
    Load();
  }

 protected:
  static inline std::shared_ptr<T> instance;

 private:
  static void Load() {
    auto loaded = platform::Resources::Load<T>("GameAssets/" + platform::SimpleTypeName<T>());
    if (!loaded) return;
    instance = loaded;
    if constexpr (requires(T& t) { t.Init(); }) instance->Init();
  }
  static void HookReset() {
    ResetWithEngine<SingletonScriptObject>([] { instance.reset(); });
  }
};

}  // namespace zelko
