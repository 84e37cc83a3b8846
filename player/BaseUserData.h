#pragma once
// Base of every persistent player-state class. LocalData owns the one instance of each class, calls
// the hooks below and writes the saved fields (ToJson / FromJson) to the class's save file.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/ObserverProvider.h"
#include "platform/Event.h"

namespace zelko {

class LocalData;

class BaseUserData : public IObservable {
 public:
  using Handler = ObserverProvider<BaseUserData>::Handler;

  BaseUserData() = default;
  ~BaseUserData() override = default;
  BaseUserData(const BaseUserData&) = delete;
  BaseUserData& operator=(const BaseUserData&) = delete;

  // None of these is saved: a loaded object has them as constructed.
  bool dirty = false;
  bool saveLocally = true;
  bool preventDelete = false;
  ObserverProvider<BaseUserData> provider;
  // Raised by OnWillDeleted, before LocalData.DeleteAll removes the file.
  platform::Event<> OnDelete;

  // Writes the object now (LocalData). With saveLocally false nothing is written and dirty is cleared;
  // a failed write leaves dirty set, so the next periodic save tries again.
  void Save();

  void Notify(const std::vector<std::string>& scopes);
  template <observer_detail::ScopeText... S>
  void Notify(S&&... scopes) {
    Notify(std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  void DirtyAndNotify(const std::vector<std::string>& scopes);
  template <observer_detail::ScopeText... S>
  void DirtyAndNotify(S&&... scopes) {
    DirtyAndNotify(std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  void SaveAndNotify(const std::vector<std::string>& scopes);
  template <observer_detail::ScopeText... S>
  void SaveAndNotify(S&&... scopes) {
    SaveAndNotify(std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }

  // A handler is known by its key (usually the subscriber's `this`): the same key under the same scope
  // is not added twice. With `notify`, the handler is called at once, registered before or not.
  void Subscribe(const std::string& scope, HandlerKey key, Handler handler, bool notify = true);
  // Under a fresh key, returned for Unsubscribe.
  HandlerKey Subscribe(const std::string& scope, Handler handler, bool notify = true);
  // Registers under each scope ("" when none), then calls OnNotify once with the whole list. An
  // observer is a raw pointer: it must unsubscribe before it is destroyed.
  void Subscribe(IObserver* observer, const std::vector<std::string>& scopes);
  // With `first`, the observer goes to the front of each scope's list.
  void Subscribe(IObserver* observer, bool first, const std::vector<std::string>& scopes);
  template <observer_detail::ScopeText... S>
  void Subscribe(IObserver* observer, S&&... scopes) {
    Subscribe(observer, false, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  template <observer_detail::ScopeText... S>
  void Subscribe(IObserver* observer, bool first, S&&... scopes) {
    Subscribe(observer, first, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  void Unsubscribe(const std::string& scope, HandlerKey key);
  void Unsubscribe(IObserver* observer);

  // The saved fields as one JSON object, and back. Subclasses list theirs with ZELKO_SAVED_FIELDS; a
  // field missing from the data keeps its constructor value, a field of the wrong type throws.
  virtual void ToJson(nlohmann::json& out) const;
  virtual void FromJson(const nlohmann::json& in);

 protected:
  friend class LocalData;

  // Called by LocalData only: OnInit once on a new object (or one whose file did not load), then OnLoad
  // once per process, any number of OnPause, at most one OnQuit. Overrides call the base.
  virtual void OnInit();
  virtual void OnLoad() {}
  virtual void OnPause() {}
  virtual void OnQuit() {}
  virtual void OnWillDeleted();
};

namespace saved_fields {

// "a, b ,c" -> {"a", "b", "c"}
std::vector<std::string_view> SplitNames(std::string_view names);

template <class... F>
void Write(nlohmann::json& out, std::string_view names, const F&... fields) {
  const auto list = SplitNames(names);
  if (list.size() != sizeof...(F)) throw std::logic_error("saved fields: names do not match fields");
  size_t i = 0;
  ((out[std::string(list[i++])] = fields), ...);
}

template <class... F>
void Read(const nlohmann::json& in, std::string_view names, F&... fields) {
  const auto list = SplitNames(names);
  if (list.size() != sizeof...(F)) throw std::logic_error("saved fields: names do not match fields");
  size_t i = 0;
  const auto one = [&](auto& field) {
    const auto it = in.find(std::string(list[i++]));
    if (it != in.end()) it->get_to(field);
  };
  (one(fields), ...);
}

}  // namespace saved_fields
}  // namespace zelko

// Inside a player-state class: the fields written to its save file, by their own names, after those of
// its base. `ZELKO_SAVED_FIELDS(zelko::BaseUserData, level, coins)`. Each argument is a plain field name.
#define ZELKO_SAVED_FIELDS(BaseClass, ...)                                \
  void ToJson(nlohmann::json& out) const override {                       \
    BaseClass::ToJson(out);                                               \
    ::zelko::saved_fields::Write(out, #__VA_ARGS__, __VA_ARGS__);         \
  }                                                                       \
  void FromJson(const nlohmann::json& in) override {                      \
    BaseClass::FromJson(in);                                              \
    ::zelko::saved_fields::Read(in, #__VA_ARGS__, __VA_ARGS__);           \
  }
