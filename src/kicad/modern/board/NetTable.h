#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kicad/modern/SExpr.h"
#include "kicad/modern/TextEncoding.h"

namespace velmora::kicad::pcb {

// The nets of a board file: codes from 1 in the order their P-CAD names are
// added, net 0 the empty one. Every pad, track and via looks its code up, so
// the table is an open-addressing one of slots of 16 bytes.
class NetTable {
 public:
  // A name that cannot be transcoded sets *lossy.
  NetTable(const TextEncoding& encoding, bool* lossy);
  // Gives pcadName the next code unless it has one already; "" has none.
  void Add(const std::string& pcadName);
  // Room for names more names without growing.
  void Reserve(std::size_t names);
  // 0 for no net.
  int CodeOf(std::string_view pcadName) const;
  // The UTF-8 name of a code.
  const std::string& NameOf(int code) const { return mNames[static_cast<std::size_t>(code)]; }
  std::size_t Size() const { return mNames.size(); }
  // "(net code name)" of every code.
  void Write(SExprWriter& w) const;

 private:
  // Where pcadName's code is in mSlots, or the empty slot where it goes.
  std::size_t SlotOf(std::string_view pcadName, std::size_t hash) const;
  void Grow();
  // Rehashes into slots slots (a power of two).
  void Grow(std::size_t slots);
  // A slot holds a code (0: empty) with its name's length (at most 255) and
  // first bytes, so that most lookups read no more than the slot.
  static constexpr std::size_t kInline = 11;
  struct Slot {
    std::uint32_t code = 0;
    std::uint8_t size = 0;
    char text[kInline] = {};
  };
  bool Holds(const Slot& slot, std::string_view pcadName) const;
  const TextEncoding& mEncoding;
  bool* mLossy;
  std::vector<Slot> mSlots;
  std::vector<std::string> mPcadNames{std::string()};
  std::vector<std::string> mNames{std::string()};
  // Neighbouring objects mostly share their net: the last name is checked first.
  std::string mLastAdded;
};

}  // namespace velmora::kicad::pcb
