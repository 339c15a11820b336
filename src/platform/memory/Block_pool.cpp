#include "memory/Block_pool.h"

#include "memory/Mapped_pages.h"

#include <algorithm>
#include <cstdlib>

namespace QV {

namespace {

constexpr std::size_t first_chunk_blocks = 64;

std::size_t round_up(std::size_t n, std::size_t alignment) { return (n + alignment - 1) / alignment * alignment; }

}  // namespace

// A block holds at least the link of the free list; blocks follow one another at the alignment
// of their objects, no wider, so an atom takes its own size.
Block_pool::Block_pool(std::size_t block_size, std::size_t alignment)
    : alignment_(std::max(alignment, alignof(Free_block))),
      size_(round_up(std::max(block_size, sizeof(Free_block)), alignment_)) {}

Block_pool::~Block_pool() {
  if (ahead_) unmap_pages(ahead_, huge_chunk_bytes);
  while (chunks_) {
    Chunk* next = chunks_->next;
    if (chunks_->from_heap)
      std::free(chunks_);
    else
      unmap_pages(chunks_, chunks_->bytes);
    chunks_ = next;
  }
}

// The first chunk is the power-of-two number of pages that holds 64 blocks, and each next one
// twice the last up to a huge page: a pool of a few objects takes a few pages, and a pool of a
// million takes huge chunks, each filled with one page fault instead of 512. The chunk's header
// sits before the first block, at the blocks' alignment.
void Block_pool::grow() {
  const std::size_t header = round_up(sizeof(Chunk), alignment_);
  std::size_t bytes = next_chunk_bytes_;
  if (bytes == 0) {
    bytes = page_size();
    while (bytes < header + first_chunk_blocks * size_ && bytes < huge_chunk_bytes) bytes *= 2;
  }
  const bool huge = bytes >= huge_chunk_bytes;
  // A block larger than a huge chunk gets a chunk of whole huge pages.
  if (huge) bytes = std::max(bytes, (header + size_ + huge_chunk_bytes - 1) / huge_chunk_bytes * huge_chunk_bytes);
  void* memory = nullptr;
  if (ahead_ && bytes == huge_chunk_bytes) {
    memory = ahead_;
    ahead_ = nullptr;
  } else if (huge) {
    memory = map_huge_pages(bytes);
  } else {
    memory = std::aligned_alloc(page_size(), bytes);
    if (!memory) throw std::bad_alloc();
  }
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->next = chunks_;
  chunk->bytes = bytes;
  chunk->from_heap = !huge;
  chunks_ = chunk;
  cursor_ = static_cast<char*>(memory) + header;
  end_ = cursor_ + (bytes - header) / size_ * size_;
  reserved_ += bytes;
  ++chunk_count_;
  if (huge) ++huge_chunks_;
  next_chunk_bytes_ = std::min(bytes * 2, std::max(bytes, huge_chunk_bytes));
  // A pool already in huge chunks will most likely want another: it is mapped now and faulted in
  // on another thread while this one fills, so that filling the pool does not wait for the
  // system's fresh pages (a pool that stops growing keeps one unused huge chunk).
  if (huge && !ahead_ && next_chunk_bytes_ == huge_chunk_bytes) {
    ahead_ = map_huge_pages(huge_chunk_bytes);
    fault_in_later(ahead_, huge_chunk_bytes);
  }
}

void* Block_pool::allocate() {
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
  Free_block* freed = static_cast<Free_block*>(block);
  freed->next = free_;
  free_ = freed;
  --in_use_;
}

}  // namespace QV
