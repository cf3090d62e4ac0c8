/*
 * Moves a line's start through the base class, then its end alike.
 */
#include "board/THPCBLine.h"

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBLine::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  EndX = pcad::Add32(EndX, dx);
  EndY = pcad::Add32(EndY, dy);
}

}  // namespace velmora::board
