#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmora::kicad::schematic {

// FNV-1a over the bytes of parts, as if they were one text, then a SplitMix64
// finaliser so that the low bits of close names differ.
inline std::uint64_t HashText(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}
inline std::uint64_t FinishHash(std::uint64_t h) {
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}
inline constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;

// A set of names looked up by view, without a string made for each lookup.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return static_cast<std::size_t>(FinishHash(HashText(kHashStart, name)));
  }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

// Values by key, for the tens of thousands of lookups of a large design:
// open addressing over keys of views whose bytes the caller keeps alive as
// long as the map. Traits::Hash(key) and Traits::Equal(a, b) define the keys.
template <typename Key, typename Value, typename Traits>
class FlatMap {
 public:
  explicit FlatMap(std::size_t expected = 0) {
    mEntries.reserve(expected);
    Grow(expected);
  }

  // The value held for key and false, or value held for key and true when key
  // is new; the pointer holds until the next TryEmplace.
  std::pair<Value*, bool> TryEmplace(const Key& key, Value value) {
    if (2 * (mEntries.size() + 1) > mSlots.size()) Grow(mEntries.size() + 1);
    const std::uint64_t hash = Traits::Hash(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t i = hash & (mSlots.size() - 1);
    for (; mSlots[i].entry != kEmpty; i = (i + 1) & (mSlots.size() - 1)) {
      Entry& entry = mEntries[mSlots[i].entry];
      if (mSlots[i].tag == tag && Traits::Equal(entry.key, key)) return {&entry.value, false};
    }
    mSlots[i] = {tag, static_cast<std::uint32_t>(mEntries.size())};
    mEntries.push_back({key, std::move(value)});
    return {&mEntries.back().value, true};
  }
  Value* Find(const Key& key) {
    return const_cast<Value*>(static_cast<const FlatMap&>(*this).Find(key));
  }
  const Value* Find(const Key& key) const {
    const std::uint64_t hash = Traits::Hash(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & (mSlots.size() - 1); mSlots[i].entry != kEmpty;
         i = (i + 1) & (mSlots.size() - 1)) {
      const Entry& entry = mEntries[mSlots[i].entry];
      if (mSlots[i].tag == tag && Traits::Equal(entry.key, key)) return &entry.value;
    }
    return nullptr;
  }
  std::size_t Size() const { return mEntries.size(); }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  // A slot of the table: the high half of its key's hash and the key's entry.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = kEmpty;
  };
  // Without its hash: a large map's entries are fresh memory, each page of
  // which costs as much as a hundred lookups.
  struct Entry {
    Key key;
    Value value;
  };
  // Room for twice expected keys (at least) and more than now, the keys held
  // kept (their hashes made again: growing is rare, the maps made to size).
  void Grow(std::size_t expected) {
    std::size_t size = 16;
    while (size < 2 * expected || size <= mSlots.size()) size *= 2;
    mSlots.assign(size, Slot{});
    for (std::size_t e = 0; e < mEntries.size(); ++e) {
      const std::uint64_t hash = Traits::Hash(mEntries[e].key);
      std::size_t i = hash & (size - 1);
      while (mSlots[i].entry != kEmpty) i = (i + 1) & (size - 1);
      mSlots[i] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(e)};
    }
  }

  std::vector<Slot> mSlots;
  std::vector<Entry> mEntries;
};

struct TextKeyTraits {
  static std::uint64_t Hash(std::string_view key) { return FinishHash(HashText(kHashStart, key)); }
  static bool Equal(std::string_view a, std::string_view b) { return a == b; }
};
template <typename Value>
using ViewMap = FlatMap<std::string_view, Value, TextKeyTraits>;

// A reference and a pin designator, one key as the text "REF\nPIN" is; held
// in 24 bytes, as the keys of the netlist's every node are.
class RefPin {
 public:
  RefPin(std::string_view ref, std::string_view pin)
      : mRef(ref.data()),
        mPin(pin.data()),
        mRefSize(static_cast<std::uint32_t>(ref.size())),
        mPinSize(static_cast<std::uint32_t>(pin.size())) {}
  std::string_view Ref() const { return {mRef, mRefSize}; }
  std::string_view Pin() const { return {mPin, mPinSize}; }

 private:
  const char* mRef;
  const char* mPin;
  std::uint32_t mRefSize;
  std::uint32_t mPinSize;
};
struct RefPinTraits {
  static std::uint64_t Hash(const RefPin& key) {
    return FinishHash(HashText(HashText(HashText(kHashStart, key.Ref()), "\n"), key.Pin()));
  }
  static bool Equal(const RefPin& key, const RefPin& other) {
    const std::string_view aRef = key.Ref(), aPin = key.Pin();
    const std::string_view bRef = other.Ref(), bPin = other.Pin();
    if (aRef.size() == bRef.size()) return aRef == bRef && aPin == bPin;
    // Other splits of one text (names holding line feeds) compare as the texts.
    if (aRef.size() + aPin.size() != bRef.size() + bPin.size()) return false;
    const auto at = [](std::string_view ref, std::string_view pin, std::size_t i) {
      return i < ref.size() ? ref[i] : i == ref.size() ? '\n' : pin[i - ref.size() - 1];
    };
    for (std::size_t i = 0; i <= aRef.size() + aPin.size(); ++i) {
      if (at(aRef, aPin, i) != at(bRef, bPin, i)) return false;
    }
    return true;
  }
};
template <typename Value>
using PinMap = FlatMap<RefPin, Value, RefPinTraits>;

}  // namespace velmora::kicad::schematic
