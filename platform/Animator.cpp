/*
 * Counts animation triggers, stores bools and raises both to listeners; a hash made by
 * StringToHash leads SetTrigger back to the name through one process-wide, mutex-guarded table.
 */
#include "platform/Animator.h"

#include <mutex>

namespace platform {

namespace {
std::unordered_map<int32_t, std::string>& HashedNames() {
  static std::unordered_map<int32_t, std::string> names;
  return names;
}
std::mutex& HashedNamesLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void Animator::SetTrigger(const std::string& name) {
  ++counts_[name];
  last_ = name;
  onTrigger.Invoke(name);
}

void Animator::SetTrigger(int32_t id) {
  std::string name;
  {
    // The name is copied so the lock ends before listeners run; one that called StringToHash would
    // otherwise lock the same mutex again on this thread.
    std::lock_guard guard(HashedNamesLock());
    auto it = HashedNames().find(id);
    if (it == HashedNames().end()) return;
    name = it->second;
  }
  SetTrigger(name);
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  onBool.Invoke(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

int32_t Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs and builds.
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  const auto id = static_cast<int32_t>(hash);
  std::lock_guard guard(HashedNamesLock());
  // emplace keeps the first entry, so if two names share a hash, the id triggers the one hashed
  // first.
  HashedNames().emplace(id, name);
  return id;
}

int Animator::TriggerCount(const std::string& name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void Animator::ClearTriggers() {
  counts_.clear();
  last_.clear();
}

// The clone starts empty, without counts, bool values or listeners.
std::shared_ptr<Component> Animator::CloneComponent() const { return std::make_shared<Animator>(); }

}  // namespace platform
