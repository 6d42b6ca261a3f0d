// BlockPool: recycles memory blocks of one size. A run allocates and frees
// a node and an item for every action, millions in a long run; taking them
// from a free list costs a fraction of a general allocation and saves the
// allocator's header on each block.
//
// Blocks are carved from chunks that stay allocated for the rest of the
// program and are reused by any later object of the same size; the chunks
// come from malloc, and a failure is std::bad_alloc as from operator new.
// Each thread has free lists of its own, so runs on several threads share
// nothing mutable; a block may be freed on another thread than the one that
// took it and then serves that thread. Under AddressSanitizer every block is a plain allocation,
// so that the sanitizer still sees each object's lifetime.
#ifndef ZUV_MODEL_BLOCK_POOL_H_
#define ZUV_MODEL_BLOCK_POOL_H_

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZUV_PLAIN_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUV_PLAIN_ALLOCATION 1
#endif
#endif

namespace zuv {

// Blocks of `kSize` bytes aligned to `kAlign`; use BlockPool<sizeof(T),
// alignof(T)> for objects of type T.
template <std::size_t kSize, std::size_t kAlign>
class BlockPool {
 public:
  // Throws std::bad_alloc when memory is exhausted.
  static void* Allocate() {
#ifdef ZUV_PLAIN_ALLOCATION
    return ::operator new(kBlock);
#else
    if (free_ != nullptr) {
      Free* block = free_;
      free_ = block->next;
      return block;
    }
    if (freshLeft_ == 0) Refill();
    char* block = fresh_;
    fresh_ += kBlock;
    --freshLeft_;
    return block;
#endif
  }

  static void Release(void* block) noexcept {
    if (block == nullptr) return;
#ifdef ZUV_PLAIN_ALLOCATION
    ::operator delete(block);
#else
    auto* freed = static_cast<Free*>(block);
    freed->next = free_;
    free_ = freed;
#endif
  }

 private:
  struct Free {
    Free* next;
  };
  // A chunk: the link to the previous chunk, then the blocks.
  struct Chunk {
    Chunk* previous;
  };

  static constexpr std::size_t RoundUp(std::size_t size, std::size_t align) {
    return (size + align - 1) / align * align;
  }
  static constexpr std::size_t kLink =
      alignof(Free) > kAlign ? alignof(Free) : kAlign;
  static constexpr std::size_t kBlock =
      RoundUp(kSize > sizeof(Free) ? kSize : sizeof(Free), kLink);
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t kFirst = RoundUp(sizeof(Chunk), kLink);
  static constexpr std::size_t kPerChunk = (kChunkBytes - kFirst) / kBlock;

  // A new chunk's blocks are handed out in address order as they are
  // needed, so that a run touches only the pages it uses.
  static void Refill() {
    auto* chunk = static_cast<Chunk*>(std::malloc(kChunkBytes));
    if (chunk == nullptr) throw std::bad_alloc();
    chunk->previous = chunks_;
    chunks_ = chunk;
    fresh_ = reinterpret_cast<char*>(chunk) + kFirst;
    freshLeft_ = kPerChunk;
  }

  // Blocks freed, most recent first; taken before any fresh block.
  static inline thread_local Free* free_ = nullptr;
  // The newest chunk's blocks never handed out, from fresh_ on.
  static inline thread_local char* fresh_ = nullptr;
  static inline thread_local std::size_t freshLeft_ = 0;
  // Every chunk stays reachable, for the program's whole life.
  static inline thread_local Chunk* chunks_ = nullptr;
};

// Gives T (a class made and destroyed by the million) its memory from the
// pool of its size: derive T from Pooled<T>.
template <class T>
struct Pooled {
  static void* operator new(std::size_t) {
    return BlockPool<sizeof(T), alignof(T)>::Allocate();
  }
  static void operator delete(void* block) noexcept {
    BlockPool<sizeof(T), alignof(T)>::Release(block);
  }
};

}  // namespace zuv

#endif  // ZUV_MODEL_BLOCK_POOL_H_
