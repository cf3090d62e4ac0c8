#pragma once

#include "board/THPCBPad.h"

namespace velmora::board {

// A via; Name.Text holds its via style name.
class THPCBVia : public THPCBPad {
 public:
  THPCBVia();
};

}  // namespace velmora::board
