#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THPCBComponent.h"
#include "board/TPoint.h"

namespace velmora::board {

// One shape of a pad or via on one layer (PCadLayer, KiCadLayer of the base).
class THPCBPadShape final : public THPCBComponent {
 public:
  THPCBPadShape() : THPCBComponent(Kind::PadShape) {}

  // P-CAD shape type: "Ellipse", "Oval", "Rect", "RndRect", "Polygon", ...
  std::string ShapeType;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The size the style declares whatever the shape type (Width and Height stay
  // 0 for types the legacy files have no form for): shapeWidth/shapeHeight, or
  // outsideDiam for a thermal.
  std::int32_t DeclaredWidth = 0;
  std::int32_t DeclaredHeight = 0;
  // A "Polygon" shape's outline, relative to the pad origin.
  std::vector<TPoint> Outline;
};

}  // namespace velmora::board
