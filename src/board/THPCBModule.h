#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/OwnedList.h"
#include "board/THPCBComponent.h"
#include "pcad/HTextValue.h"

namespace velmora::board {

// One attribute of a placed pattern: name and value text.
struct THPCBAttribute {
  std::string Name;
  std::string Value;
};

// A placed footprint (Name is its reference designator) or a library
// footprint (Name is its definition's name). Objects are relative to the
// footprint origin.
class THPCBModule final : public THPCBComponent {
 public:
  explicit THPCBModule(std::string name);

  // The pattern's name (for a library footprint its definition's name).
  std::string PatternName;
  // Component type name and pattern graphics name.
  std::string CompType;
  std::string GraphicsName;
  pcad::HTextValue Value;
  OwnedList<THPCBComponent> Objects;
  // 1 = placed on the bottom side, else 0.
  std::int32_t Flipped = 0;
  // P-CAD's justify of the reference and value texts; empty = LowerLeft.
  std::string NameJustify;
  std::string ValueJustify;
  // The placed pattern's attributes other than RefDes and Value, in order.
  std::vector<THPCBAttribute> Attributes;
  // Where the pattern places its reference or value when the lookup that
  // fills Name and Value missed the attribute (one with an empty value, as
  // some exporters write, or a value sought before the netlist gave it):
  // the position, rotation, visibility and style of the attribute found by
  // its name alone, and its justify. The legacy files keep Name and Value as
  // they are; the KiCad 8 board and the preview take these.
  std::optional<pcad::HTextValue> NamePlacement;
  std::optional<pcad::HTextValue> ValuePlacement;
  std::string NamePlacementJustify;
  std::string ValuePlacementJustify;
};

}  // namespace velmora::board
