#pragma once
// Scope-keyed listeners of a data holder. A notification names the scopes that changed; observers are
// called at most once per notification, handlers once per named scope they sit under. Every walk goes
// over a snapshot of the scope's list, so listeners may subscribe and unsubscribe from inside their call;
// one removed meanwhile (even deleted) is skipped for the rest of the notification.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "platform/Connection.h"

namespace zelko {

// Marker of the data an observer is told about.
class IObservable {
 public:
  virtual ~IObservable() = default;
};

class IObserver {
 public:
  virtual ~IObserver() = default;
  // `scopes` is exactly what the notifier passed, so it is empty for a notification without scope.
  virtual void OnNotify(IObservable* data, const std::vector<std::string>& scopes) = 0;
};

// Identity of a handler, since callbacks cannot be compared. Callers usually pass their own address
// (`this`), plus a tag when one object keeps several handlers under one scope; generated keys have no
// owner, so they never equal a caller's key.
struct HandlerKey {
  const void* owner = nullptr;
  uint64_t tag = 0;

  constexpr HandlerKey() = default;
  constexpr HandlerKey(const void* owner_, uint64_t tag_ = 0) : owner(owner_), tag(tag_) {}
  constexpr bool operator==(const HandlerKey&) const = default;

  // A key no other call returns in this process.
  static HandlerKey Generate();
};

namespace observer_detail {

// Observers already called in one notification: open addressing over pointers, cleared in O(1) by
// moving to a new generation, so a notification over many scopes costs no allocation once warm.
class CalledSet {
 public:
  void Clear();
  bool Contains(const void* p) const;
  void Insert(const void* p);

 private:
  struct Slot {
    const void* key = nullptr;
    uint32_t generation = 0;
  };
  size_t Index(const void* p) const;
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
  uint32_t generation_ = 1;
};

// Working memory of one running notification; nested notifications take the next one.
struct Scratch {
  CalledSet called;
};

class ScratchLease {
 public:
  ScratchLease();
  ~ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& get() { return *scratch_; }

 private:
  Scratch* scratch_;
};

// An ordered list whose snapshot costs one reference: a running notification keeps the version it
// took, and a change made meanwhile goes to a fresh copy.
template <class E>
class ScopeList {
 public:
  using Items = std::vector<E>;

  size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  typename Items::const_iterator begin() const { return items_->cbegin(); }
  typename Items::const_iterator end() const { return items_->cend(); }
  const E& operator[](size_t i) const { return (*items_)[i]; }

  std::shared_ptr<const Items> Snapshot() const { return items_; }
  Items& Edit() {
    if (items_.use_count() > 1) items_ = std::make_shared<Items>(*items_);
    return *items_;
  }

 private:
  std::shared_ptr<Items> items_ = std::make_shared<Items>();
};

void LogNullObserver();
void LogEmptyHandler(const std::string& scope);

template <class S>
concept ScopeText = std::is_constructible_v<std::string, S>;

}  // namespace observer_detail

template <class T>
class ObserverProvider {
 public:
  using Handler = std::function<void(T*)>;

  struct HandlerEntry {
    HandlerKey key;
    Handler handler;
    uint64_t serial = 0;  // this registration, told apart from a later one under the same key
  };

  ObserverProvider() = default;
  // A copy has the same listeners, but the original's connections stay with the original.
  ObserverProvider(const ObserverProvider& other) : observerMaps(other.observerMaps), handlerMaps(other.handlerMaps) {}
  ObserverProvider& operator=(const ObserverProvider& other) {
    observerMaps = other.observerMaps;
    handlerMaps = other.handlerMaps;
    return *this;
  }
  ~ObserverProvider() {
    if (self_) *self_ = nullptr;
  }
  using ObserverMap = std::unordered_map<std::string, observer_detail::ScopeList<IObserver*>>;
  using HandlerMap = std::unordered_map<std::string, observer_detail::ScopeList<HandlerEntry>>;

  void Subscribe(IObserver* observer, const std::vector<std::string>& scopes) { Subscribe(observer, false, scopes); }
  void Subscribe(IObserver* observer, bool first, const std::vector<std::string>& scopes) {
    if (observer == nullptr) {
      observer_detail::LogNullObserver();
      return;
    }
    if (scopes.empty()) {
      AddObserver(observer, first, std::string());
      return;
    }
    for (const auto& scope : scopes) AddObserver(observer, first, scope);
  }
  template <observer_detail::ScopeText... S>
  void Subscribe(IObserver* observer, S&&... scopes) {
    Subscribe(observer, false, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  template <observer_detail::ScopeText... S>
  void Subscribe(IObserver* observer, bool first, S&&... scopes) {
    Subscribe(observer, first, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }

  // Appends the handler unless the scope already holds one with this key.
  void Subcribe(const std::string& scope, HandlerKey key, Handler handler) {
    if (!handler) {
      observer_detail::LogEmptyHandler(scope);
      return;
    }
    auto& list = handlerMaps[scope];
    for (const auto& entry : list)
      if (entry.key == key) return;
    list.Edit().push_back({key, std::move(handler), ++nextSerial_});
  }
  // Appends under a fresh key, which the caller keeps to unsubscribe.
  HandlerKey Subcribe(const std::string& scope, Handler handler) {
    const HandlerKey key = HandlerKey::Generate();
    Subcribe(scope, key, std::move(handler));
    return key;
  }

  void Unsubscribe(IObserver* observer) {
    for (auto& [scope, list] : observerMaps) RemoveObserver(list, observer);
  }
  void Unsubscribe(const std::string& scope, HandlerKey key) {
    auto& list = handlerMaps[scope];
    const auto match = [&](const HandlerEntry& e) { return e.key == key; };
    const auto at = std::find_if(list.begin(), list.end(), match);
    if (at == list.end()) return;
    if (notifying_ > 0) removedHandlers_.insert(at->serial);
    std::erase_if(list.Edit(), match);
  }

  // Subscribed while the returned connection lives, under these scopes only; it may outlive the provider.
  [[nodiscard]] platform::Connection Connect(IObserver* observer, const std::vector<std::string>& scopes) {
    Subscribe(observer, false, scopes);
    if (observer == nullptr) return {};
    std::vector<std::string> names = scopes.empty() ? std::vector<std::string>{std::string()} : scopes;
    return platform::Connection([self = Self(), observer, names = std::move(names)] {
      if (ObserverProvider* provider = *self)
        for (const auto& scope : names) provider->RemoveObserver(provider->observerMaps[scope], observer);
    });
  }
  template <observer_detail::ScopeText... S>
  [[nodiscard]] platform::Connection Connect(IObserver* observer, S&&... scopes) {
    return Connect(observer, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }
  [[nodiscard]] platform::Connection Connect(const std::string& scope, Handler handler) {
    if (!handler) {
      observer_detail::LogEmptyHandler(scope);
      return {};
    }
    const HandlerKey key = Subcribe(scope, std::move(handler));
    return platform::Connection([self = Self(), scope, key] {
      if (ObserverProvider* provider = *self) provider->Unsubscribe(scope, key);
    });
  }

  void Notify(T* data, const std::vector<std::string>& scopes) {
    if (scopes.empty()) {
      static const std::vector<std::string> kNoScope{std::string()};
      Walk(data, scopes, kNoScope);
    } else {
      Walk(data, scopes, scopes);
    }
  }
  template <observer_detail::ScopeText... S>
  void Notify(T* data, S&&... scopes) {
    Notify(data, std::vector<std::string>{std::string(std::forward<S>(scopes))...});
  }

  const ObserverMap& ObserverMaps() const { return observerMaps; }
  const HandlerMap& HandlerMaps() const { return handlerMaps; }

 private:
  // Tells connections whether this provider still exists.
  std::shared_ptr<ObserverProvider*> Self() {
    if (!self_) self_ = std::make_shared<ObserverProvider*>(this);
    return self_;
  }

  void RemoveObserver(observer_detail::ScopeList<IObserver*>& list, IObserver* observer) {
    if (std::find(list.begin(), list.end(), observer) == list.end()) return;
    if (notifying_ > 0) removedObservers_.insert(observer);
    std::erase(list.Edit(), observer);
  }

  void AddObserver(IObserver* observer, bool first, const std::string& scope) {
    // Back before the notification that removed it ends: it is a listener again.
    if (!removedObservers_.empty()) removedObservers_.erase(observer);
    auto& list = observerMaps[scope];
    for (IObserver* o : list)
      if (o == observer) return;
    auto& items = list.Edit();
    if (first)
      items.insert(items.begin(), observer);
    else
      items.push_back(observer);
  }

  // `given` goes to the observers unchanged; `working` is what is walked.
  void Walk(T* data, const std::vector<std::string>& given, const std::vector<std::string>& working) {
    // Removals are remembered until the outermost notification ends, since every walk under way holds
    // a snapshot that may still name them.
    struct Notifying {
      ObserverProvider& p;
      explicit Notifying(ObserverProvider& provider) : p(provider) { ++p.notifying_; }
      ~Notifying() {
        if (--p.notifying_ > 0) return;
        p.removedObservers_.clear();
        p.removedHandlers_.clear();
      }
    } notifying(*this);
    IObservable* observable = data;
    const size_t last = working.size() - 1;
    std::optional<observer_detail::ScratchLease> lease;
    observer_detail::CalledSet* called = nullptr;
    if (last > 0) {
      lease.emplace();
      called = &lease->get().called;
      called->Clear();
    }
    for (size_t i = 0; i <= last; ++i) {
      const std::string& scope = working[i];
      // Lists never hold an observer twice, so the first scope needs no look-up and the last no record.
      const auto observers = observerMaps[scope].Snapshot();
      for (IObserver* observer : *observers) {
        if (i > 0 && called->Contains(observer)) continue;
        if (!removedObservers_.empty() && removedObservers_.contains(observer)) continue;
        observer->OnNotify(observable, given);
        if (i < last) called->Insert(observer);
      }
      const auto handlers = handlerMaps[scope].Snapshot();
      for (const auto& entry : *handlers) {
        if (!removedHandlers_.empty() && removedHandlers_.contains(entry.serial)) continue;
        entry.handler(data);
      }
    }
  }

  ObserverMap observerMaps;
  HandlerMap handlerMaps;
  int notifying_ = 0;
  std::unordered_set<const IObserver*> removedObservers_;
  std::unordered_set<uint64_t> removedHandlers_;
  uint64_t nextSerial_ = 0;
  std::shared_ptr<ObserverProvider*> self_;
};

}  // namespace zelko
