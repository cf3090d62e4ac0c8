/*
 * Numbers the nets of a board and finds a number again by P-CAD name. Two parallel vectors hold
 * the P-CAD and the UTF-8 names with the code as index, and a hash table of small slots leads from
 * name to code. Codes stay fixed once given; growing moves slots only.
 */
#include "kicad/modern/board/NetTable.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace velmora::kicad::pcb {

// Keeps a reference and a pointer, so both objects must live as long as names are added.
NetTable::NetTable(const TextEncoding& encoding, bool* lossy)
    : mEncoding(encoding), mLossy(lossy) {}

void NetTable::Add(const std::string& pcadName) {
  if (pcadName.empty() || pcadName == mLastAdded) return;
  mLastAdded = pcadName;
  // At most 7 slots in 10 taken.
  if (10 * mPcadNames.size() >= 7 * mSlots.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(pcadName);
  Slot& slot = mSlots[SlotOf(pcadName, hash)];
  if (slot.code != 0) return;
  slot.code = static_cast<std::uint32_t>(mNames.size());
  slot.size = static_cast<std::uint8_t>(std::min<std::size_t>(pcadName.size(), 255));
  std::memcpy(slot.text, pcadName.data(), std::min(pcadName.size(), kInline));
  mPcadNames.push_back(pcadName);
  mNames.push_back(mEncoding.ToUtf8(pcadName, mLossy));
}

bool NetTable::Holds(const Slot& slot, std::string_view pcadName) const {
  const std::size_t size = pcadName.size();
  if (slot.size != std::min<std::size_t>(size, 255)) return false;
  if (std::memcmp(slot.text, pcadName.data(), std::min(size, kInline)) != 0) return false;
  // Up to 11 bytes the slot alone decides; longer names are compared in full.
  return size <= kInline || mPcadNames[slot.code] == pcadName;
}

std::size_t NetTable::SlotOf(std::string_view pcadName, std::size_t hash) const {
  const std::size_t mask = mSlots.size() - 1;
  std::size_t i = hash & mask;
  while (mSlots[i].code != 0 && !Holds(mSlots[i], pcadName)) i = (i + 1) & mask;
  return i;
}

void NetTable::Reserve(std::size_t names) {
  // Includes the empty name of code 0. Reserve(100) on a new table wants 101, so 1010 is tested
  // against 448, 896 and 1792, giving 256 slots.
  const std::size_t wanted = mPcadNames.size() + names;
  mPcadNames.reserve(wanted);
  mNames.reserve(wanted);
  std::size_t slots = std::max<std::size_t>(64, mSlots.size());
  while (10 * wanted >= 7 * slots) slots *= 2;
  if (slots > mSlots.size()) Grow(slots);
}

void NetTable::Grow() { Grow(std::max<std::size_t>(64, 2 * mSlots.size())); }

void NetTable::Grow(std::size_t slots) {
  std::vector<Slot> old = std::move(mSlots);
  mSlots.assign(slots, Slot{});
  const std::size_t mask = mSlots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.code == 0) continue;
    // The names are known to differ, so the first free slot will do without comparing.
    std::size_t i = std::hash<std::string_view>{}(mPcadNames[slot.code]) & mask;
    while (mSlots[i].code != 0) i = (i + 1) & mask;
    mSlots[i] = slot;
  }
}

int NetTable::CodeOf(std::string_view pcadName) const {
  // With no slots yet, the mask in SlotOf would be meaningless. An unknown name ends at an empty
  // slot, whose code is 0 as well.
  if (pcadName.empty() || mSlots.empty()) return 0;
  return static_cast<int>(mSlots[SlotOf(pcadName, std::hash<std::string_view>{}(pcadName))].code);
}

void NetTable::Write(SExprWriter& w) const {
  for (std::size_t code = 0; code < mNames.size(); ++code) {
    w.Open("net").Int(static_cast<std::int64_t>(code)).String(mNames[code]).Close();
  }
}

}  // namespace velmora::kicad::pcb
