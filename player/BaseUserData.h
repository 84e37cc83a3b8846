#pragma once
// Base of every persistent player-state class. LocalData owns the one instance of each class, calls
// the hooks below and writes the saved fields (ToJson / FromJson) to the class's save file.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/ObserverProvider.h"
#include "core/util/RecordJson.h"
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
  // While the grant journal applies an entry to this object, other writes of it wait (they mark it dirty),
  // so no file ever holds half an entry; the journal then writes it with the entry's id.
  int grantHolds = 0;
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

  // The saved fields as one JSON object, and back. Subclasses list theirs with ZELKO_SAVED_FIELDS (or
  // a Fields list and WriteSaved / ReadSaved); a field missing from the data keeps its constructor
  // value, a field of the wrong type throws (naming its path) and then nothing is read.
  virtual void ToJson(nlohmann::json& out) const;
  virtual void FromJson(const nlohmann::json& in);

  // Ids of the journal's grants whose change this object holds, written with the change itself
  // (GrantJournal); absent from the file when there are none.
  std::optional<std::vector<std::string>> appliedGrants;
  bool HasGrant(const std::string& id) const;
  void AddGrant(const std::string& id);
  // Once the journal has closed the grant the id is not needed; the object's next write leaves it out.
  void DropGrant(const std::string& id);

  template <class V>
  void Fields(V& v) {
    v("appliedGrants", appliedGrants, json_io::OmitNone{});
  }

 protected:
  friend class LocalData;

  // Called by LocalData only: OnInit once on a new object (or one whose file did not load), then OnLoad
  // once per process, any number of OnPause, at most one OnQuit. Overrides call the base.
  virtual void OnInit();
  virtual void OnLoad() {}
  virtual void OnPause() {}
  virtual void OnQuit() {}
  virtual void OnWillDeleted();

  // The fields of `self`'s list as its saved form, and back (all or nothing).
  template <class Self>
  static void WriteSaved(nlohmann::json& out, const Self& self) {
    json_io::WriteFields(out, self);
  }
  template <class Self>
  static void ReadSaved(const nlohmann::json& in, Self& self) {
    self.BaseUserData::FromJson(in);
    json_io::ReadFieldsWhole(in, self);
  }
};

}  // namespace zelko

// Inside a player-state class: its saved fields, by their own names, after those of its base:
// `ZELKO_SAVED_FIELDS(zelko::BaseUserData, level, coins)`. Each argument is a plain field name.
#define ZELKO_SAVED_FIELDS(BaseClass, ...)                                                  \
  template <class V>                                                                        \
  void Fields(V& v) {                                                                       \
    BaseClass::Fields(v);                                                                   \
    __VA_OPT__(ZELKO_SAVED_EXPAND_(ZELKO_SAVED_EACH_(__VA_ARGS__)))                         \
  }                                                                                         \
  void ToJson(nlohmann::json& out) const override { ::zelko::BaseUserData::WriteSaved(out, *this); } \
  void FromJson(const nlohmann::json& in) override { ::zelko::BaseUserData::ReadSaved(in, *this); }

// v("a", a); v("b", b); ... for each argument.
#define ZELKO_SAVED_EACH_(field, ...) v(#field, field); __VA_OPT__(ZELKO_SAVED_AGAIN_ ZELKO_SAVED_PARENS_(__VA_ARGS__))
#define ZELKO_SAVED_AGAIN_() ZELKO_SAVED_EACH_
#define ZELKO_SAVED_PARENS_ ()
#define ZELKO_SAVED_EXPAND_(...) ZELKO_SAVED_EXPAND4_(ZELKO_SAVED_EXPAND4_(ZELKO_SAVED_EXPAND4_(__VA_ARGS__)))
#define ZELKO_SAVED_EXPAND4_(...) ZELKO_SAVED_EXPAND3_(ZELKO_SAVED_EXPAND3_(ZELKO_SAVED_EXPAND3_(__VA_ARGS__)))
#define ZELKO_SAVED_EXPAND3_(...) ZELKO_SAVED_EXPAND2_(ZELKO_SAVED_EXPAND2_(ZELKO_SAVED_EXPAND2_(__VA_ARGS__)))
#define ZELKO_SAVED_EXPAND2_(...) ZELKO_SAVED_EXPAND1_(ZELKO_SAVED_EXPAND1_(ZELKO_SAVED_EXPAND1_(__VA_ARGS__)))
#define ZELKO_SAVED_EXPAND1_(...) __VA_ARGS__
