#include "core/util/ObserverProvider.h"

#include <atomic>

#include "platform/Log.h"

namespace zelko {

HandlerKey HandlerKey::Generate() {
  static std::atomic<uint64_t> next{1};
  return HandlerKey(nullptr, next.fetch_add(1, std::memory_order_relaxed));
}

namespace observer_detail {

namespace {
constexpr size_t kInitialSlots = 64;

// Per thread, so a nested notification never shares memory with the one it runs inside.
struct ScratchStack {
  std::vector<std::unique_ptr<Scratch>> pool;
  size_t depth = 0;
};
thread_local ScratchStack tStack;
}  // namespace

size_t CalledSet::Index(const void* p) const {
  // Fibonacci hashing of the address; the low bits are alignment and carry nothing.
  const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

void CalledSet::Clear() {
  count_ = 0;
  if (++generation_ == 0) {
    // After 2^32 notifications the stamps wrap; wipe them once so no stale slot looks current.
    for (auto& slot : slots_) slot = Slot{};
    generation_ = 1;
  }
}

bool CalledSet::Contains(const void* p) const {
  if (count_ == 0) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Index(p);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.generation != generation_) return false;
    if (slot.key == p) return true;
  }
}

void CalledSet::Insert(const void* p) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Index(p);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.generation != generation_) {
      slot = Slot{p, generation_};
      ++count_;
      return;
    }
    if (slot.key == p) return;
  }
}

void CalledSet::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kInitialSlots : old.size() * 2, Slot{});
  const uint32_t current = generation_;
  count_ = 0;
  for (const Slot& slot : old)
    if (slot.generation == current) Insert(slot.key);
}

ScratchLease::ScratchLease() {
  auto& stack = tStack;
  if (stack.depth == stack.pool.size()) stack.pool.push_back(std::make_unique<Scratch>());
  scratch_ = stack.pool[stack.depth++].get();
}

ScratchLease::~ScratchLease() { --tStack.depth; }

void LogNullObserver() { platform::Log::Error("ObserverProvider: can not subscribe a null observer"); }

void LogEmptyHandler(const std::string& scope) {
  platform::Log::Error("ObserverProvider: can not subscribe an empty handler under scope \"" + scope + "\"");
}

}  // namespace observer_detail
}  // namespace zelko
