// The engine's memory for small objects: blocks that never overlap, come back for reuse, and serve
// any thread.
#include "platform/SmallObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::detail::PoolAllocate;
using platform::detail::PoolFree;

TEST(SmallObjectPool, BlocksOfEverySizeAreAlignedAndApart) {
  struct Block {
    char* at;
    size_t size;
  };
  std::vector<Block> blocks;
  // The sizes sit on both sides of 8 and of 1024, and 50 blocks of each stay allocated together,
  // so 500 live blocks are compared below.
  for (size_t size : {1, 7, 8, 9, 24, 100, 512, 1024, 1025, 4096})
    for (int i = 0; i < 50; ++i) {
      auto* at = static_cast<char*>(PoolAllocate(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % platform::kPoolAlignment, 0u) << size;
      // Sizes 512, 1024 and 4096 all give the byte 0, and 1 and 1025 both give 1, so the bytes
      // alone can't show such blocks overlapping; the sorted address check covers that.
      std::memset(at, static_cast<int>(size & 0xFF), size);  // all of it is ours
      blocks.push_back({at, size});
    }
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.at < b.at; });
  // Once sorted by address, comparing neighbours is enough: if each block starts at or after the
  // end of the one before, no two overlap.
  for (size_t i = 1; i < blocks.size(); ++i) EXPECT_GE(blocks[i].at, blocks[i - 1].at + blocks[i - 1].size);
  for (const auto& b : blocks)
    for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(static_cast<unsigned char>(b.at[k]), b.size & 0xFF);
  // The free takes the same size as the allocation, which is why each entry keeps it.
  for (const auto& b : blocks) PoolFree(b.at, b.size);
}

TEST(SmallObjectPool, SharedObjectsMadeThroughItLiveAndDieNormally) {
  struct Counted {
    explicit Counted(int* live) : live_(live) { ++*live_; }
    ~Counted() { --*live_; }
    int* live_;
    double payload[5] = {};
  };
  int live = 0;
  {
    std::vector<std::shared_ptr<Counted>> all;
    for (int i = 0; i < 1000; ++i) all.push_back(std::allocate_shared<Counted>(platform::PoolAllocator<Counted>(), &live));
    EXPECT_EQ(live, 1000);
    // A weak reference keeps the control block but not the object, so expired() turns true as soon
    // as the last shared_ptr goes.
    std::weak_ptr<Counted> watch = all.front();
    all.erase(all.begin(), all.begin() + 500);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(live, 500);
  }
  EXPECT_EQ(live, 0);
}

TEST(SmallObjectPool, ThreadsAllocateAndFreeAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      std::vector<void*> mine;
      for (int round = 0; round < 2000; ++round) {
        auto* p = static_cast<int*>(PoolAllocate(sizeof(int) * 4));
        p[0] = t;
        mine.push_back(p);
        // Rounds 0, 3, ... 1998 give their block straight back, so 667 are freed while all threads
        // are busy and 1333 stay until the loop below.
        if (round % 3 == 0) {
          EXPECT_EQ(*static_cast<int*>(mine.back()), t);
          PoolFree(mine.back(), sizeof(int) * 4);
          mine.pop_back();
        }
      }
      for (void* p : mine) {
        // A block handed to two threads at once could carry the other thread's number here.
        EXPECT_EQ(*static_cast<int*>(p), t);
        PoolFree(p, sizeof(int) * 4);
      }
    });
  for (auto& th : threads) th.join();
}

}  // namespace
