#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "schematic/design/Design.h"

// The items of a sheet found by their points, and the groups that items
// meeting at points make.
namespace velmora::kicad::schematic {

namespace design = velmora::schematic::design;

// A point as one number that sorts as the point does, by x then y (the sign
// bits flipped, so negative coordinates come first).
inline std::uint64_t PointKey(design::Point p) {
  constexpr std::uint32_t kSign = 0x80000000u;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x) ^ kSign) << 32) |
         (static_cast<std::uint32_t>(p.y) ^ kSign);
}

// Groups of items, joined on several threads at once when concurrent. A
// group's root is its least item (a root is only ever linked below a smaller
// one), so the roots found are the same whatever the order of the joins.
class SharedUnionFind {
 public:
  void Reset(std::size_t n) { mParent = std::vector<std::atomic<std::uint32_t>>(n); }
  // Makes item i a group of its own; before any join that reaches it.
  void Add(std::uint32_t i) { mParent[i].store(i, std::memory_order_relaxed); }
  std::uint32_t Find(std::uint32_t i) {
    for (;;) {
      const std::uint32_t parent = mParent[i].load(std::memory_order_relaxed);
      if (parent == i) return i;
      const std::uint32_t grand = mParent[parent].load(std::memory_order_relaxed);
      // Halving the path: any ancestor is a right parent, so a plain store is safe.
      if (grand != parent) mParent[i].store(grand, std::memory_order_relaxed);
      i = grand;
    }
  }
  void Join(std::uint32_t a, std::uint32_t b, bool concurrent) {
    for (;;) {
      a = Find(a);
      b = Find(b);
      if (a == b) return;
      if (a < b) std::swap(a, b);
      if (!concurrent) {
        mParent[a].store(b, std::memory_order_relaxed);
        return;
      }
      std::uint32_t expected = a;
      if (mParent[a].compare_exchange_strong(expected, b, std::memory_order_relaxed)) return;
    }
  }

 private:
  std::vector<std::atomic<std::uint32_t>> mParent;
};

// Items (or nothing) by point key: open addressing, for the hundreds of
// thousands of points of a large sheet.
class PointTable {
 public:
  explicit PointTable(std::size_t expected) { Resize(expected); }
  // The value held at key, or value when key is new (then held); second: whether new.
  std::pair<std::size_t, bool> Emplace(std::uint64_t key, std::size_t value) {
    if (2 * (mCount + 1) > mSlots.size()) Resize(mCount + 1);
    std::size_t i = SlotOf(key);
    for (; mSlots[i].value != kEmpty; i = (i + 1) & (mSlots.size() - 1)) {
      if (mSlots[i].key == key) return {mSlots[i].value, false};
    }
    mSlots[i] = {key, static_cast<std::uint32_t>(value)};
    ++mCount;
    return {value, true};
  }
  // The value held at key, or kNone.
  std::uint32_t Find(std::uint64_t key) const {
    for (std::size_t i = SlotOf(key); mSlots[i].value != kEmpty;
         i = (i + 1) & (mSlots.size() - 1)) {
      if (mSlots[i].key == key) return mSlots[i].value;
    }
    return kNone;
  }
  static constexpr std::uint32_t kNone = UINT32_MAX;

 private:
  // Values are item numbers, below 2^32 - 1.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  // A key and its value side by side, so that a probe reads one place.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t value = kEmpty;
  };
  std::size_t SlotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> mShift);
  }
  // Room for twice expected keys (at least) and more than now, the keys held so far kept.
  void Resize(std::size_t expected) {
    std::size_t size = 16;
    int bits = 4;
    while (size < 2 * expected || size <= mSlots.size()) {
      size *= 2;
      ++bits;
    }
    std::vector<Slot> slots(size);
    slots.swap(mSlots);
    mShift = 64 - bits;
    mCount = 0;
    for (const Slot& slot : slots) {
      if (slot.value != kEmpty) Emplace(slot.key, slot.value);
    }
  }

  std::vector<Slot> mSlots;
  std::size_t mCount = 0;
  int mShift = 0;
};

}  // namespace velmora::kicad::schematic
