#include "board/THPCBPolygon.h"

namespace velmora::board {

void THPCBPolygon::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  for (auto& line : FillLines) line->Move(dx, dy);
  for (auto& line : Outline) line->Move(dx, dy);
}

}  // namespace velmora::board
