#pragma once

#include <cstdint>
#include <string>

#include "pcad/HTextValue.h"
#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// A straight segment ('L') from PositionX/PositionY to EndX/EndY: a wire or a
// bus on the sheet, a graphic line (with PartNum and Width) in a component.
class THSCHLine final : public THSCHComponent {
 public:
  THSCHLine() : THSCHComponent(Kind::Line) {}

  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
  // Net of a wire; empty for buses and graphic lines.
  std::string NetName;
  // 'W' wire or graphic line, 'B' bus.
  char LineType = 0;
  // The net label (a wire's net name, a bus's name); IsVisible is 1 only when
  // the document asks for the name to be shown.
  pcad::HTextValue Label;
};

}  // namespace velmora::schematic
