/*
 * Shifts an arc by moving its centre through the base class, then its start and end.
 */
#include "board/THPCBArc.h"

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBArc::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  StartX = pcad::Add32(StartX, dx);
  StartY = pcad::Add32(StartY, dy);
  EndX = pcad::Add32(EndX, dx);
  EndY = pcad::Add32(EndY, dy);
}

}  // namespace velmora::board
