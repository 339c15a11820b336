#include "memory/Block_pool.h"
#include "memory/Heap_pages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using QV::Block_pool;

// Blocks are distinct, aligned for any type and fully writable; freed ones come back before the
// pool takes more from the system.
TEST(Block_pool, hands_out_distinct_aligned_blocks_and_reuses_freed_ones) {
  Block_pool pool(24);
  EXPECT_EQ(pool.block_size() % alignof(std::max_align_t), 0u);
  EXPECT_GE(pool.block_size(), 24u);
  std::vector<void*> blocks;
  for (int i = 0; i < 5000; ++i) {
    void* b = pool.allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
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
  EXPECT_EQ(pool.reserved_bytes(), reserved);
  pool.deallocate(nullptr);
  EXPECT_EQ(pool.blocks_in_use(), 5000u);
}

// Blocks follow one another at the alignment of their objects (never below a pointer's), so an
// object of 344 bytes takes 344.
TEST(Block_pool, blocks_take_their_size_rounded_to_their_alignment) {
  struct Case {
    std::size_t size, alignment, block;
  } cases[] = {{344, 8, 344}, {20, 4, 24}, {4, 8, 8}, {24, 16, 32}, {100, 64, 128}};
  for (const Case& c : cases) {
    Block_pool pool(c.size, c.alignment);
    EXPECT_EQ(pool.block_size(), c.block) << c.size;
    char* previous = nullptr;
    for (int i = 0; i < 300; ++i) {
      char* b = static_cast<char*>(pool.allocate());
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % std::max<std::size_t>(c.alignment, 8), 0u) << c.size;
      if (previous && pool.chunk_count() == 1) {
        EXPECT_EQ(b - previous, std::ptrdiff_t(c.block)) << c.size;
      }
      previous = b;
    }
  }
}

namespace {

// The flags the system keeps for the mapping that holds the address ("VmFlags" of
// /proc/self/smaps), empty when none holds it.
std::string mapping_flags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2 && line.find(':') > line.find(' '))
      inside = from <= at && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      return line.substr(8);
  }
  return "";
}

// The name the system gives the mapping that holds the address ("[heap]", a file), empty for an
// anonymous one.
std::string mapping_name(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::string line;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    int name = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &from, &to, &name) >= 2 &&
        from <= at && at < to)
      return name > 0 ? line.substr(std::size_t(name)) : std::string();
  }
  return "none";
}

bool is_mapped(const void* address) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char resident = 0;
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
  return mincore(start, page, &resident) == 0;
}

}  // namespace

// A pool of a few objects maps a few pages and no huge chunk.
TEST(Block_pool, a_small_pool_maps_little) {
  Block_pool pool(16);
  for (int i = 0; i < 10; ++i) pool.allocate();
  EXPECT_EQ(pool.chunk_count(), 1u);
  EXPECT_EQ(pool.huge_chunk_count(), 0u);
  EXPECT_LE(pool.reserved_bytes(), 4u * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

// Chunks grow to huge ones as the pool fills: blocks across every chunk boundary are distinct,
// never overlap and keep what was written; freed blocks serve again before any new chunk, and
// the pool's end gives its huge chunks back to the system (the small ones to the heap).
TEST(Block_pool, a_large_pool_grows_into_huge_chunks_reuses_them_and_unmaps_them_when_it_goes) {
  constexpr std::size_t size = 368;  // an atom's block
  auto pool = std::make_unique<Block_pool>(size);
  const std::size_t count = 4 * Block_pool::huge_chunk_bytes / size;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    char* b = static_cast<char*>(pool->allocate());
    std::memset(b, static_cast<int>(i % 251), size);
    blocks.push_back(b);
  }
  EXPECT_GE(pool->huge_chunk_count(), 2u);
  EXPECT_GT(pool->chunk_count(), pool->huge_chunk_count());
  std::vector<char*> sorted(blocks);
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(size)) << i;
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i % 251) << i;
    ASSERT_EQ(static_cast<unsigned char>(blocks[i][size - 1]), i % 251) << i;
  }
  // The huge chunks are marked for huge pages wherever the system has them.
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  if (thp) {
    EXPECT_NE(mapping_flags(blocks.back()).find(" hg"), std::string::npos) << mapping_flags(blocks.back());
  }

  const std::size_t reserved = pool->reserved_bytes(), chunks = pool->chunk_count();
  for (char* b : blocks) pool->deallocate(b);
  EXPECT_EQ(pool->blocks_in_use(), 0u);
  std::set<char*> before(blocks.begin(), blocks.end());
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(before.count(static_cast<char*>(pool->allocate())), 1u) << i;
  EXPECT_EQ(pool->reserved_bytes(), reserved);
  EXPECT_EQ(pool->chunk_count(), chunks);

  ASSERT_TRUE(is_mapped(blocks.back()));
  pool.reset();
  EXPECT_FALSE(is_mapped(blocks.back()));
}

// Asked to, a pool gives back the chunks none of whose blocks is in use, huge and small, and keeps
// the others with their blocks as they were: blocks in use in the first chunk and in one huge chunk
// in the middle keep what was written in them, the last huge chunk (all of its blocks free) is no
// longer mapped, and new blocks never overlap those in use. With no block in use, everything goes,
// and the pool starts again from a small chunk.
TEST(Block_pool, chunks_without_a_block_in_use_go_back_when_asked_and_the_others_stay_as_they_were) {
  constexpr std::size_t size = 368;
  Block_pool pool(size);
  const std::size_t count = 4 * Block_pool::huge_chunk_bytes / size;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(static_cast<char*>(pool.allocate()));
    std::memset(blocks.back(), static_cast<int>(i % 251), size);
  }
  ASSERT_GE(pool.huge_chunk_count(), 3u);
  std::vector<std::size_t> kept{0, 1, 2, count / 2, count / 2 + 1};
  for (std::size_t i = 0; i < count; ++i)
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) pool.deallocate(blocks[i]);
  const std::size_t reserved = pool.reserved_bytes(), chunks = pool.chunk_count();
  ASSERT_TRUE(is_mapped(blocks.back()));
  const std::size_t given = pool.release_free_chunks();
  EXPECT_GT(given, 2 * Block_pool::huge_chunk_bytes);
  EXPECT_EQ(pool.reserved_bytes(), reserved - given);
  EXPECT_EQ(pool.chunk_count(), 2u) << "of " << chunks;
  EXPECT_EQ(pool.huge_chunk_count(), 1u);
  EXPECT_EQ(pool.blocks_in_use(), kept.size());
  EXPECT_FALSE(is_mapped(blocks.back()));
  EXPECT_EQ(pool.release_free_chunks(), 0u);  // nothing more to give

  // The blocks in use are as they were, and new ones (from the free blocks kept, then from new
  // chunks) lie apart from them.
  std::vector<char*> fresh;
  for (std::size_t i = 0; i < count; ++i) {
    fresh.push_back(static_cast<char*>(pool.allocate()));
    std::memset(fresh.back(), 0xEE, size);
  }
  for (std::size_t i : kept)
    for (std::size_t k : {std::size_t(0), size - 1}) ASSERT_EQ(static_cast<unsigned char>(blocks[i][k]), i % 251) << i;
  std::set<char*> distinct(fresh.begin(), fresh.end());
  for (std::size_t i : kept) distinct.insert(blocks[i]);
  std::vector<char*> sorted(distinct.begin(), distinct.end());
  EXPECT_EQ(sorted.size(), count + kept.size());
  for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(size)) << i;

  for (char* b : fresh) pool.deallocate(b);
  for (std::size_t i : kept) pool.deallocate(blocks[i]);
  EXPECT_GT(pool.release_free_chunks(), 0u);
  EXPECT_EQ(pool.reserved_bytes(), 0u);
  EXPECT_EQ(pool.chunk_count(), 0u);
  pool.allocate();
  Block_pool new_pool(size);
  new_pool.allocate();
  EXPECT_EQ(pool.reserved_bytes(), new_pool.reserved_bytes());
  EXPECT_EQ(pool.huge_chunk_count(), 0u);
}

// A pool's first chunks, up to a huge one, come from the heap, and so share its pages: where a
// 3D view has laid the heap on huge pages, some ten pools filling while a model is read then no
// longer fault in a small page at a time each. Its huge chunks are mapped apart.
TEST(Block_pool, small_chunks_come_from_the_heap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitiser's heap is its own, not the C library's";
#endif
  // As a 3D view does: larger blocks come from the heap too.
  if (QV::heap_on_huge_pages(std::size_t(64) << 20) == 0) GTEST_SKIP() << "the system lends no huge pages";
  Block_pool pool(368);
  std::vector<char*> small;
  while (pool.huge_chunk_count() == 0) small.push_back(static_cast<char*>(pool.allocate()));
  char* huge = small.back();
  small.pop_back();
  ASSERT_GT(small.size() * 368, std::size_t(1) << 20);
  EXPECT_EQ(mapping_name(small.front()), "[heap]");
  EXPECT_EQ(mapping_name(small.back()), "[heap]");
  EXPECT_EQ(mapping_name(huge), "");
}
