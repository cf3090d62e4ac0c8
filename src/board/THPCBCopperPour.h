#pragma once

#include "board/THPCBPolygon.h"

namespace velmora::board {

// A copper pour; its FillLines are computed by the pour fill.
class THPCBCopperPour : public THPCBPolygon {
 public:
  THPCBCopperPour() = default;
};

}  // namespace velmora::board
