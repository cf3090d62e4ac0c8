#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"

namespace velmora::board {

// A straight line or track segment from (PositionX, PositionY) to (EndX, EndY).
class THPCBLine final : public THPCBComponent {
 public:
  THPCBLine() : THPCBComponent(Kind::Line) {}

  void Move(std::int32_t dx, std::int32_t dy) override;

  std::int32_t Width = 0;
  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
};

}  // namespace velmora::board
