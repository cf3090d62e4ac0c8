/*
 * Moves a polygon: its position, then its fill segments in place and its outline lines through
 * their own Move, so the three stay aligned.
 */
#include "board/THPCBPolygon.h"

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBPolygon::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  for (TFillSegment& line : FillLines) {
    line.PositionX = pcad::Add32(line.PositionX, dx);
    line.PositionY = pcad::Add32(line.PositionY, dy);
    line.EndX = pcad::Add32(line.EndX, dx);
    line.EndY = pcad::Add32(line.EndY, dy);
  }
  for (auto& line : Outline) line->Move(dx, dy);
}

}  // namespace velmora::board
