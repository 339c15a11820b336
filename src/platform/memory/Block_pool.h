#ifndef KM_PLATFORM_MEMORY_BLOCK_POOL_H
#define KM_PLATFORM_MEMORY_BLOCK_POOL_H

#include <cstddef>
#include <new>

#include "memory/Mapped_pages.h"

namespace QV {

// A store of equal blocks for the objects a model or a 3D view holds by the million (atoms, bonds,
// molecules, identities, their visuals and scene nodes): blocks are cut from large chunks and
// freed blocks are reused, so an object costs its own size, with no allocator header, rounding or
// search. The first chunks come from the heap; once a pool is large its chunks are huge pages
// mapped from the system, as the first touch of a fresh page is most of the cost of filling a
// pool. Chunks that hold no object any more go back when asked (release_free_chunks), else when
// the pool goes. Not locked: the program makes and deletes its objects on its one thread.
class Block_pool {
 public:
  // Blocks of at least the size, at a multiple of the alignment (a power of two).
  explicit Block_pool(std::size_t block_size, std::size_t alignment = alignof(std::max_align_t));
  ~Block_pool();
  Block_pool(const Block_pool&) = delete;
  Block_pool& operator=(const Block_pool&) = delete;

  void* allocate();
  // A block this pool gave; null is ignored.
  void deallocate(void* block) noexcept;

  std::size_t block_size() const { return size_; }
  // Blocks handed out and not given back.
  std::size_t blocks_in_use() const { return in_use_; }
  // Bytes taken from the system in chunks.
  std::size_t reserved_bytes() const { return reserved_; }
  // Chunks taken, and those of them laid out for huge pages (the system may still give small ones).
  std::size_t chunk_count() const { return chunk_count_; }
  std::size_t huge_chunk_count() const { return huge_chunks_; }

  // Gives every chunk none of whose blocks is in use back to the heap or the system (a pool whose
  // objects have all gone, everything); the blocks in use stay where they are. Returns the bytes.
  std::size_t release_free_chunks();
  // The same for every pool of the process.
  static std::size_t release_free_chunks_of_all();

  // The size of a huge chunk: a pool's chunks grow to it and stay there.
  static constexpr std::size_t huge_chunk_bytes = huge_page_bytes;

 private:
  struct Free_block {
    Free_block* next;
  };
  struct Chunk {
    Chunk* next;
    std::size_t bytes;
    bool from_heap;  // else mapped
  };
  void grow();

  std::size_t alignment_;
  std::size_t size_;
  Free_block* free_ = nullptr;
  char* cursor_ = nullptr;  // the uncut rest of the newest chunk
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;
  void* ahead_ = nullptr;  // the next huge chunk, mapped and being faulted in before it is needed
  std::size_t next_chunk_bytes_ = 0;
  std::size_t in_use_ = 0;
  std::size_t reserved_ = 0;
  std::size_t chunk_count_ = 0;
  std::size_t huge_chunks_ = 0;
};

// The process-wide pool of the objects of type T. It is never destroyed, so objects deleted while
// the process ends (prototypes, placeholders) still find it.
template <class T>
Block_pool& pool_of() {
  static Block_pool* pool = new Block_pool(sizeof(T), alignof(T));
  return *pool;
}

// Under AddressSanitizer every object gets a heap allocation of its own, so that a use after
// deletion is caught: a pool would hand the block to the next object at once.
#if defined(__SANITIZE_ADDRESS__)
#define QV_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_POOLS_OFF 1
#endif
#endif

// What a pooled class declares as its operator new and delete. A class derived from it, being
// larger, gets the usual heap allocation.
template <class T>
void* pooled_new(std::size_t size) {
#ifndef QV_POOLS_OFF
  if (size == sizeof(T)) return pool_of<T>().allocate();
#endif
  return ::operator new(size);
}

template <class T>
void pooled_delete(void* p, std::size_t size) noexcept {
#ifndef QV_POOLS_OFF
  if (size == sizeof(T)) {
    pool_of<T>().deallocate(p);
    return;
  }
#endif
  ::operator delete(p);
  (void)size;
}

}  // namespace QV

// Inside a class T: its objects come from pool_of<T>().
#define QV_POOLED(T)                                                                       \
 public:                                                                                   \
  static void* operator new(std::size_t size) { return ::QV::pooled_new<T>(size); }        \
  static void operator delete(void* p, std::size_t size) noexcept { ::QV::pooled_delete<T>(p, size); } \
                                                                                           \
 private:

#endif
