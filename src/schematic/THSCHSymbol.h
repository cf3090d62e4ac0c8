#pragma once

#include <string>

#include "pcad/HTextValue.h"
#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One placed symbol ('S'): one part of one component instance on the sheet, at
// PositionX/PositionY with Rotation, Mirror and PartNum.
class THSCHSymbol final : public THSCHComponent {
 public:
  THSCHSymbol() : THSCHComponent(Kind::Symbol) {}

  // Only its text is used: the symbol definition the instance shows.
  pcad::HTextValue SymbolName;
  // Reference designator (field 0), placed relative to the symbol.
  pcad::HTextValue RefDes;
  // Value (field 1), placed relative to the symbol.
  pcad::HTextValue Value;
  // The library component's name as the netlist gives it.
  std::string CompName;
};

}  // namespace velmora::schematic
