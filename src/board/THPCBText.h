#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"

namespace velmora::board {

// A free text: text, style and placement in Name (Name.PositionX/Y always equal
// PositionX/Y), orientation in Rotation.
class THPCBText : public THPCBComponent {
 public:
  THPCBText() { ObjectKind = 'T'; }

  void WriteToFile(std::string& out, char kind) override;
  void Move(std::int32_t dx, std::int32_t dy) override;
};

}  // namespace velmora::board
