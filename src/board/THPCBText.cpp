/*
 * Moves a text and the placement inside its Name by one shift, keeping them equal.
 */
#include "board/THPCBText.h"

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBText::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  Name.PositionX = pcad::Add32(Name.PositionX, dx);
  Name.PositionY = pcad::Add32(Name.PositionY, dy);
}

}  // namespace velmora::board
