/*
 * Shifts the position that board objects share; the overrides add their own points to it.
 */
#include "board/THPCBComponent.h"

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBComponent::Move(std::int32_t dx, std::int32_t dy) {
  PositionX = pcad::Add32(PositionX, dx);
  PositionY = pcad::Add32(PositionY, dy);
}

}  // namespace velmora::board
