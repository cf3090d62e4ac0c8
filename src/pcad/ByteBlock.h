#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace velmora::pcad {

// A growing block of bytes written through a pointer to its end, for output
// built a few bytes at a time: room is asked for once and filled without
// further checks. The block comes from malloc and grows with realloc, so it is
// never zero-filled and a large one grows without being copied.
class ByteBlock {
 public:
  ByteBlock() = default;
  ByteBlock(ByteBlock&& other) noexcept { Swap(other); }
  ByteBlock& operator=(ByteBlock&& other) noexcept {
    ByteBlock(std::move(other)).Swap(*this);
    return *this;
  }
  ~ByteBlock();

  std::size_t Size() const { return static_cast<std::size_t>(mEnd - mData); }
  std::string_view View() const { return {mData, Size()}; }
  // Where the next byte goes.
  char* End() const { return mEnd; }
  // Makes end (inside the room asked for last) the new end.
  void SetEnd(char* end) { mEnd = end; }
  // Room for bytes more after End (which may move).
  char* Room(std::size_t bytes) {
    if (static_cast<std::size_t>(mLimit - mEnd) < bytes || !mData) Grow(bytes);
    return mEnd;
  }
  void Reserve(std::size_t bytes) { Room(bytes); }
  void Append(const char* data, std::size_t size) {
    std::memcpy(Room(size), data, size);
    mEnd += size;
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  // Empties the block, keeping its room.
  void Clear() { mEnd = mData; }
  // Drops the bytes after the first size ones.
  void Truncate(std::size_t size) { mEnd = mData + size; }

 private:
  // Throws std::bad_alloc when the memory is not there.
  void Grow(std::size_t bytes);
  void Swap(ByteBlock& other) noexcept {
    std::swap(mData, other.mData);
    std::swap(mEnd, other.mEnd);
    std::swap(mLimit, other.mLimit);
  }

  char* mData = nullptr;
  char* mEnd = nullptr;
  char* mLimit = nullptr;
};

}  // namespace velmora::pcad
