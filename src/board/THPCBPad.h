#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THPCBComponent.h"
#include "board/THPCBPadShape.h"

namespace velmora::board {

class THPCBPad : public THPCBComponent {
 public:
  explicit THPCBPad(std::string name);

  std::int32_t PadNumber = 0;
  // 0 = no hole.
  std::int32_t HoleDiameter = 0;
  std::vector<std::unique_ptr<THPCBPadShape>> Shapes;
};

}  // namespace velmora::board
