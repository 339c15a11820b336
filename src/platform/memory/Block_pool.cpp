#include "memory/Block_pool.h"

#include "memory/Mapped_pages.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace QV {

namespace {

constexpr std::size_t first_chunk_blocks = 64;

std::size_t round_up(std::size_t n, std::size_t alignment) { return (n + alignment - 1) / alignment * alignment; }

// Every pool of the process, for giving back what a closed model left free in them.
struct Pool_registry {
  std::mutex lock;
  std::vector<Block_pool*> pools;
};

Pool_registry& registry() {
  static Pool_registry* const all = new Pool_registry;  // never destroyed: pools outlive statics
  return *all;
}

}  // namespace

// A block holds at least the link of the free list; blocks follow one another at the alignment
// of their objects, no wider, so an atom takes its own size.
Block_pool::Block_pool(std::size_t block_size, std::size_t alignment)
    : alignment_(std::max(alignment, alignof(Free_block))),
      size_(round_up(std::max(block_size, sizeof(Free_block)), alignment_)) {
  std::lock_guard<std::mutex> hold(registry().lock);
  registry().pools.push_back(this);
}

Block_pool::~Block_pool() {
  {
    std::lock_guard<std::mutex> hold(registry().lock);
    auto& pools = registry().pools;
    pools.erase(std::remove(pools.begin(), pools.end(), this), pools.end());
  }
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

// Chunks none of whose blocks is in use go back where they came from; the free list keeps the
// blocks of the others.
std::size_t Block_pool::release_free_chunks() {
  if (!chunks_) return 0;
  const std::size_t header = round_up(sizeof(Chunk), alignment_);
  struct Span {
    char* first;  // the first block
    char* end;    // past the last block cut so far
    std::size_t free;
    Chunk* chunk;
  };
  std::vector<Span> spans;
  for (Chunk* c = chunks_; c; c = c->next) {
    char* first = reinterpret_cast<char*>(c) + header;
    spans.push_back({first, c == chunks_ ? cursor_ : first + (c->bytes - header) / size_ * size_, 0, c});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
  auto span_of = [&](const Free_block* block) {
    const char* at = reinterpret_cast<const char*>(block);
    return std::upper_bound(spans.begin(), spans.end(), at, [](const char* p, const Span& s) { return p < s.first; }) - 1;
  };
  if (in_use_ > 0)
    for (Free_block* f = free_; f; f = f->next) ++span_of(f)->free;
  auto unused = [&](const Span& s) { return in_use_ == 0 || std::size_t(s.end - s.first) == s.free * size_; };
  if (std::none_of(spans.begin(), spans.end(), unused)) return 0;
  // The free list without the blocks of the chunks given back, in its order.
  Free_block* kept = nullptr;
  Free_block** tail = &kept;
  if (in_use_ > 0)
    for (Free_block* f = free_; f; f = f->next)
      if (!unused(*span_of(f))) *tail = f, tail = &f->next;
  *tail = nullptr;
  free_ = kept;
  // The chunk list without them, newest first as before.
  std::size_t given = 0;
  Chunk** link = &chunks_;
  const Chunk* newest = chunks_;
  for (Chunk* c = chunks_; c;) {
    Chunk* next = c->next;
    const Span& s = *std::find_if(spans.begin(), spans.end(), [&](const Span& x) { return x.chunk == c; });
    if (unused(s)) {
      if (c == newest) cursor_ = end_ = nullptr;  // the next block needs a chunk
      given += c->bytes;
      reserved_ -= c->bytes;
      --chunk_count_;
      if (!c->from_heap) --huge_chunks_;
      *link = next;
      if (c->from_heap)
        std::free(c);
      else
        unmap_pages(c, c->bytes);
    } else {
      link = &c->next;
    }
    c = next;
  }
  if (ahead_ && !chunks_) {
    unmap_pages(ahead_, huge_chunk_bytes);
    ahead_ = nullptr;
  }
  if (!chunks_) next_chunk_bytes_ = 0;  // a pool in use again starts small
  return given;
}

std::size_t Block_pool::release_free_chunks_of_all() {
  std::lock_guard<std::mutex> hold(registry().lock);
  std::size_t given = 0;
  for (Block_pool* pool : registry().pools) given += pool->release_free_chunks();
  return given;
}

}  // namespace QV
