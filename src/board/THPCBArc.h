#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"

namespace velmora::board {

// An arc or full circle about its centre (PositionX, PositionY), starting at
// (StartX, StartY) and sweeping Angle tenths of a degree (3600 = full circle).
class THPCBArc final : public THPCBComponent {
 public:
  THPCBArc() : THPCBComponent(Kind::Arc) {}

  void Move(std::int32_t dx, std::int32_t dy) override;

  std::int32_t StartX = 0;
  std::int32_t StartY = 0;
  std::int32_t Angle = 0;
  std::int32_t Width = 0;
  // A triplePointArc's third point (HasEnd): the arc runs counter-clockwise
  // from the start to it; the legacy files take it as a full circle.
  bool HasEnd = false;
  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
};

}  // namespace velmora::board
