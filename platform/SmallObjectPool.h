#pragma once
// Memory for the engine's many small objects (components), kept together by size: objects made one
// after another sit side by side, so a frame walking them in that order stays in few cache lines and
// pages. Freed blocks are reused by the next object of their size; the memory is kept for the process.
//
// Under AddressSanitizer every block comes from the ordinary heap, so a use after free is still caught.
#include <cstddef>
#include <new>

namespace platform {
// Blocks are aligned for this much; objects that need more come from the ordinary heap.
inline constexpr size_t kPoolAlignment = 8;

namespace detail {
void* PoolAllocate(size_t bytes);
void PoolFree(void* block, size_t bytes) noexcept;
}  // namespace detail

// A standard allocator over the pool, for std::allocate_shared; any thread may allocate and free.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if constexpr (alignof(T) > kPoolAlignment) {
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    } else {
      return static_cast<T*>(detail::PoolAllocate(n * sizeof(T)));
    }
  }
  void deallocate(T* p, size_t n) noexcept {
    if constexpr (alignof(T) > kPoolAlignment) {
      ::operator delete(p, std::align_val_t(alignof(T)));
    } else {
      detail::PoolFree(p, n * sizeof(T));
    }
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
