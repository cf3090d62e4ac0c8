#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace velmora::kicad::pcb {

// The model's objects lie each in a block of its own, so a walk over them
// waits on memory at every one; asking for the next ones early keeps several
// loads in flight. The first two cache lines hold what the writers read first.
template <class T>
inline void Prefetch(const T* object) {
  const char* at = reinterpret_cast<const char*>(object);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
}
template <class T>
inline void Prefetch(const std::unique_ptr<T>& object) {
  Prefetch(object.get());
}

// Prefetches objects[i + kAhead] while objects[i] is being read.
template <class T>
inline void PrefetchAhead(const std::vector<std::unique_ptr<T>>& objects, std::size_t i) {
  constexpr std::size_t kAhead = 16;
  if (i + kAhead < objects.size()) Prefetch(objects[i + kAhead]);
}

}  // namespace velmora::kicad::pcb
