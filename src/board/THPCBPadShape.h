#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"

namespace velmora::board {

// One shape of a pad or via on one layer (PCadLayer, KiCadLayer of the base).
class THPCBPadShape : public THPCBComponent {
 public:
  THPCBPadShape() = default;

  // P-CAD shape type: "Ellipse", "Oval", "Rect", "RndRect", "Polygon", ...
  std::string ShapeType;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

}  // namespace velmora::board
