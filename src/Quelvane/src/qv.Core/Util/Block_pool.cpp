#include "Util/Block_pool.h"

#include <algorithm>
#include <cstdlib>

namespace QV {

namespace {

constexpr std::size_t block_alignment = alignof(std::max_align_t);
constexpr std::size_t largest_chunk = 1 << 20;  // bytes

std::size_t aligned(std::size_t n) { return (n + block_alignment - 1) / block_alignment * block_alignment; }

class Lock {
 public:
  explicit Lock(std::atomic_flag& flag) : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Lock() { flag_.clear(std::memory_order_release); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::atomic_flag& flag_;
};

}  // namespace

// A block holds at least the link of the free list and keeps every block aligned for any type.
Block_pool::Block_pool(std::size_t block_size) : size_(aligned(std::max(block_size, sizeof(Free_block)))) {}

Block_pool::~Block_pool() {
  while (chunks_) {
    Chunk* next = chunks_->next;
    std::free(chunks_);
    chunks_ = next;
  }
}

// Chunks double from 64 blocks up to a megabyte, so a few atoms take little and a million take
// few chunks; the chunk's header sits in its first block-aligned slot.
void Block_pool::grow() {
  const std::size_t header = aligned(sizeof(Chunk));
  const std::size_t blocks = std::max<std::size_t>(1, next_chunk_blocks_);
  const std::size_t bytes = header + blocks * size_;
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->next = chunks_;
  chunks_ = chunk;
  cursor_ = static_cast<char*>(memory) + header;
  end_ = cursor_ + blocks * size_;
  reserved_ += bytes;
  if (bytes * 2 <= largest_chunk) next_chunk_blocks_ *= 2;
  else next_chunk_blocks_ = std::max<std::size_t>(1, (largest_chunk - header) / size_);
}

void* Block_pool::allocate() {
  Lock lock(busy_);
  void* block;
  if (free_) {
    block = free_;
    free_ = free_->next;
  } else {
    if (cursor_ == end_) grow();
    block = cursor_;
    cursor_ += size_;
  }
  ++in_use_;
  return block;
}

void Block_pool::deallocate(void* block) noexcept {
  if (!block) return;
  Lock lock(busy_);
  Free_block* freed = static_cast<Free_block*>(block);
  freed->next = free_;
  free_ = freed;
  --in_use_;
}

}  // namespace QV
