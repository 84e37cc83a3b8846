#pragma once
// The asset singleton of a design-data asset that is never missing: when "GameAssets/<TypeName>" is
// absent or unreadable, the error is logged once and an empty asset (after its Init) stands in, so
// lookups answer "nothing" instead of failing. Reload() tries the file again.
#include <memory>
#include <string>

#include "core/util/Singleton.h"
#include "platform/Log.h"
#include "platform/TypeName.h"

namespace zelko {

template <class T>
class DesignAsset : public SingletonScriptObject<T> {
 public:
  static T* Ins() {
    if (T* loaded = SingletonScriptObject<T>::Ins()) return loaded;
    const std::string typeName = platform::SimpleTypeName<T>();
    platform::Log::Error(typeName + ": \"GameAssets/" + typeName + "\" is missing or unreadable; the asset is empty");
    auto empty = std::make_shared<T>();
    empty->set_name(typeName);
    SingletonScriptObject<T>::instance = empty;
    if constexpr (requires(T& t) { t.Init(); }) empty->Init();
    return empty.get();
  }
  static std::shared_ptr<T> Shared() {
    Ins();
    return SingletonScriptObject<T>::instance;
  }
};

}  // namespace zelko
