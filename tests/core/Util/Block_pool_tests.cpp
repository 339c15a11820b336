/*
 * Checks Block_pool: blocks at least the asked size, rounded to the alignment of max_align_t,
 * distinct and fully writable; freed blocks reused before more memory is reserved; and two threads
 * allocating and freeing at once without losing or doubling a block.
 */
#include "Util/Block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using QV::Block_pool;

// Blocks are distinct, aligned for any type and fully writable; freed ones come back before the
// pool takes more from the system.
TEST(Block_pool, hands_out_distinct_aligned_blocks_and_reuses_freed_ones) {
  Block_pool pool(24);
  // Asking for 24 bytes gives a block size of at least 24 that is a multiple of
  // alignof(std::max_align_t), such as 32 where that alignment is 16.
  EXPECT_EQ(pool.block_size() % alignof(std::max_align_t), 0u);
  EXPECT_GE(pool.block_size(), 24u);
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; ++i) {
    void* b = pool.allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
    // Every block gets all 24 bytes set to its own pattern; reading byte 23 back later shows no
    // block overlaps another.
    std::memset(b, i & 0xFF, 24);
    blocks.push_back(b);
  }
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[23], i & 0xFF) << i;
  EXPECT_EQ(pool.blocks_in_use(), 5000u);

  const std::size_t reserved = pool.reserved_bytes();
  for (int i = 0; i < 5000; i += 2) pool.deallocate(blocks[i]);
  EXPECT_EQ(pool.blocks_in_use(), 2500u);
  std::set<void*> freed;
  for (int i = 0; i < 5000; i += 2) freed.insert(blocks[i]);
  for (int i = 0; i < 2500; ++i) EXPECT_EQ(freed.count(pool.allocate()), 1u);
  // An unchanged reserve shows the 2500 new blocks came from the 2500 freed ones.
  EXPECT_EQ(pool.reserved_bytes(), reserved);
  // Freeing null changes nothing: the count stays at 5000.
  pool.deallocate(nullptr);
  EXPECT_EQ(pool.blocks_in_use(), 5000u);
}

TEST(Block_pool, threads_share_a_pool_without_losing_or_doubling_blocks) {
  Block_pool pool(16);
  auto work = [&pool](std::vector<void*>& kept) {
    for (int round = 0; round < 200; ++round) {
      std::vector<void*> mine;
      for (int i = 0; i < 100; ++i) mine.push_back(pool.allocate());
      // Each thread keeps every tenth block, 10 per round over 200 rounds, so 4000 kept blocks
      // must all differ and match blocks_in_use.
      for (std::size_t i = 0; i < mine.size(); ++i) (i % 10 == 0 ? kept.push_back(mine[i]) : pool.deallocate(mine[i]));
    }
  };
  std::vector<void*> a, b;
  std::thread first(work, std::ref(a)), second(work, std::ref(b));
  first.join();
  second.join();
  std::set<void*> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all.size(), a.size() + b.size());
  EXPECT_EQ(pool.blocks_in_use(), all.size());
}
