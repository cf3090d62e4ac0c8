#pragma once

#include "board/THPCBPad.h"

namespace velmora::board {

// A via; Name.Text holds its via style name.
class THPCBVia final : public THPCBPad {
 public:
  THPCBVia();
};

}  // namespace velmora::board
