/*
 * Moves a pour: the polygon part first, then the islands, whose double coordinates take the shift
 * without 32-bit wrapping.
 */
#include "board/THPCBCopperPour.h"

namespace velmora::board {

void THPCBCopperPour::Move(std::int32_t dx, std::int32_t dy) {
  THPCBPolygon::Move(dx, dy);
  for (Island& island : Islands) {
    for (TVertex& v : island.Outline) {
      v.X += dx;
      v.Y += dy;
    }
    for (auto& cutout : island.Cutouts) {
      for (TVertex& v : cutout) {
        v.X += dx;
        v.Y += dy;
      }
    }
  }
}

}  // namespace velmora::board
