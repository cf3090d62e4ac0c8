/*
 * Releases the block and enlarges it, rebasing all three pointers since realloc may move it.
 */
#include "pcad/ByteBlock.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace velmora::pcad {

ByteBlock::~ByteBlock() { std::free(mData); }

void ByteBlock::Grow(std::size_t bytes) {
  const std::size_t size = Size();
  const std::size_t capacity = static_cast<std::size_t>(mLimit - mData);
  // A full 256-byte block asked for 10 more grows to 384.
  const std::size_t wanted = std::max({capacity + capacity / 2, size + bytes, std::size_t{256}});
  char* data = static_cast<char*>(std::realloc(mData, wanted));
  // On failure realloc leaves the old block intact, and the members still describe it.
  if (!data) throw std::bad_alloc();
  mData = data;
  mEnd = data + size;
  mLimit = data + wanted;
}

}  // namespace velmora::pcad
