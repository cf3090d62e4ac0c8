#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"
#include "pcad/HTextValue.h"

namespace velmora::board {

// A free text: text, style and placement in Name (Name.PositionX/Y always equal
// PositionX/Y), orientation in Rotation.
class THPCBText final : public THPCBComponent {
 public:
  THPCBText() : THPCBComponent(Kind::Text) {}

  void Move(std::int32_t dx, std::int32_t dy) override;

  // P-CAD's justify ("LowerLeft", "Center", "UpperRight", ...); empty = LowerLeft.
  std::string Justify;
};

}  // namespace velmora::board
