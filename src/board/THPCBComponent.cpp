#include "board/THPCBComponent.h"

#include <stdexcept>

#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBComponent::WriteToFile(std::string&, char) {
  throw std::logic_error(std::string("WriteToFile called on a board object of kind '") +
                         (ObjectKind ? ObjectKind : '0') + "'");
}

void THPCBComponent::Move(std::int32_t dx, std::int32_t dy) {
  PositionX = pcad::Add32(PositionX, dx);
  PositionY = pcad::Add32(PositionY, dy);
}

}  // namespace velmora::board
