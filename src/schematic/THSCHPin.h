#pragma once

#include <cstdint>
#include <string>

#include "pcad/HTextValue.h"
#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One pin ('P') of a library component. IsVisible is 1 once a symbol
// definition has placed it.
class THSCHPin final : public THSCHComponent {
 public:
  THSCHPin() : THSCHComponent(Kind::Pin) {}

  // Only the texts of the three values below are used.
  pcad::HTextValue SymPinNum;  // number inside its symbol definition
  pcad::HTextValue PinName;    // "~" when the document gives none
  pcad::HTextValue PinNumber;  // the component pin's designator
  // Electrical type as read ("Input", "Output", "Power", "Bidirectional", "Pasive", ...).
  std::string PinType;
  // Outside edge style as read ("Dot", "Clock", ...).
  std::string EdgeStyle;
  std::int32_t PinLength = 0;
};

}  // namespace velmora::schematic
