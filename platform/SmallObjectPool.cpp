#include "platform/SmallObjectPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_POOL_OFF 1
#endif
#endif

namespace platform::detail {

#ifdef PLATFORM_POOL_OFF

void* PoolAllocate(size_t bytes) { return ::operator new(bytes); }
void PoolFree(void* block, size_t) noexcept { ::operator delete(block); }

#else

namespace {
constexpr size_t kGranule = kPoolAlignment;
constexpr size_t kLargest = 1024;  // bigger objects go to the ordinary heap
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kClasses = kLargest / kGranule;

struct FreeBlock {
  FreeBlock* next;
};

// New blocks come from the newest chunk while it has room, so objects made one after another sit side
// by side; freed blocks are reused oldest first once it is full, so an address does not come back at
// once for the next object (code that remembers a dead object's address sees a new one).
struct SizeClass {
  FreeBlock* oldest = nullptr;
  FreeBlock* newest = nullptr;
  char* next = nullptr;  // the unused rest of the newest chunk
  char* end = nullptr;
};

struct Pool {
  std::mutex lock;
  std::array<SizeClass, kClasses> classes{};
  std::vector<std::unique_ptr<char[]>> chunks;
};

// Never destroyed: objects may be freed by static destructors after this file's statics are gone.
Pool& ThePool() {
  static Pool* pool = new Pool();
  return *pool;
}

size_t ClassOf(size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
}  // namespace

void* PoolAllocate(size_t bytes) {
  if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
  const size_t index = ClassOf(bytes);
  const size_t size = (index + 1) * kGranule;
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  SizeClass& c = pool.classes[index];
  if (static_cast<size_t>(c.end - c.next) < size) {
    if (FreeBlock* block = c.oldest) {
      c.oldest = block->next;
      if (!c.oldest) c.newest = nullptr;
      return block;
    }
    pool.chunks.push_back(std::unique_ptr<char[]>(new char[kChunk]));
    c.next = pool.chunks.back().get();
    c.end = c.next + kChunk;
  }
  void* block = c.next;
  c.next += size;
  return block;
}

void PoolFree(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0 || bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  SizeClass& c = pool.classes[ClassOf(bytes)];
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = nullptr;
  if (c.newest) c.newest->next = freed;
  else c.oldest = freed;
  c.newest = freed;
}

#endif

}  // namespace platform::detail
