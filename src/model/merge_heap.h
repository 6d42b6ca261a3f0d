// The heaps that merge runs in arrival order (the queue's walks, the
// dispatch over bands and services): after the first element's key has
// grown, one pass down puts it back in its place, instead of taking it out
// and pushing it again.
#ifndef ZUV_MODEL_MERGE_HEAP_H_
#define ZUV_MODEL_MERGE_HEAP_H_

#include <cstddef>
#include <span>
#include <utility>

namespace zuv {

// `heap` is a heap as std::make_heap(..., later) leaves it, except that its
// first element may now be later than its children; afterwards it is a heap
// again.
template <class T, class Later>
void SiftDownFirst(std::span<T> heap, Later later) {
  std::size_t size = heap.size();
  if (size < 2) return;
  T moving = std::move(heap[0]);
  std::size_t place = 0;
  for (;;) {
    std::size_t child = 2 * place + 1;
    if (child >= size) break;
    if (child + 1 < size && later(heap[child], heap[child + 1])) ++child;
    if (!later(moving, heap[child])) break;
    heap[place] = std::move(heap[child]);
    place = child;
  }
  heap[place] = std::move(moving);
}

}  // namespace zuv

#endif  // ZUV_MODEL_MERGE_HEAP_H_
